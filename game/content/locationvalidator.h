#pragma once
// Checks what the hidden-object locations' tables claim about themselves:
// the stage table points every visit at its tables, ids equal rows, each
// table has its rows of each kind, one background, gems last, values within
// their ranges, names and pictures in the location's folder and words, the
// totals over all visits, enough find ids left for every visit's list after
// the earlier visits drew theirs, and every hotspot's item to be had no later
// than the step that needs it. A finding is one line, "[claim] where: what".
#include <span>
#include <string>
#include <vector>

#include "game/content/records.h"

// Totals over every visit of the locations that keep rules 1.
struct LocationTotals {
  int rows = 0;
  int items = 0;          // kElemItem rows
  int plainItems = 0;     // of them with every field but name, picture and position at its default
  int pictureRule = 0;    // of them whose picture follows from the find id
  int flagged = 0;        // rows with flag 1
  int grouped = 0;        // rows with a group
  int hiddenAtStart = 0;  // rows with visibleAtStart 0
  int notInteractive = 0; // rows with interactive 0
  int withSound = 0;      // rows with a sound
  int soundIds = 0;       // distinct sounds among them
};

// Oddities of the data that are kept as written, accepted by name.
struct LocationOddities {
  std::vector<std::string> silentAmbients;   // location words whose ambient table holds a row never heard
  std::vector<std::string> decorativeItems;  // find ids of items that are not interactive
  std::vector<std::string> crowdedFindIds;   // find ids shared by more than eight rows
  std::vector<std::string> borrowedHotspots; // hotspot names of another location, borne for the same remark
  std::vector<std::string> itemlessHotspots; // hotspot names that take no item: a remark a reaction closes
};

struct LocationTableSet {
  std::span<const LocationRecord> locations;
  std::span<const LocationVisit> visits;
  std::span<const StageRecord> stages;  // the whole story: items may come from any stage
  std::span<const InventoryItemRecord> inventory;
  LocationTotals totals;
  LocationOddities oddities;
};

// The game's own tables with their totals and oddities.
LocationTableSet GetGameLocationTables();

// Every finding; empty when the tables keep all their claims.
std::vector<std::string> ValidateLocationTables(const LocationTableSet& set);
