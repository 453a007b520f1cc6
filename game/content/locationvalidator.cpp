/*
 * Checks the location tables against the claims kept for them and returns one line of text for
 * each breach. ValidateLocationTables walks the visits, finds each one's location record, compares
 * the visit with its stage, then picks a rule set by the location's rules number and runs the
 * checks on rows, story, effects and ambients. The checks share nothing but the Findings sink, and
 * a breach seldom stops the run, so one pass can report many. Two checks look past the visit into
 * the stage table, to follow find ids and inventory items through the story. Row counts are summed
 * along the way and compared with the expected totals at the end.
 */
#include "game/content/locationvalidator.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "game/content/tables.h"

namespace {

// The limit is inclusive: a table of 120 rows passes and one of 121 is reported.
constexpr int32_t kMaxRows = 120;
// Used three ways: a stage's find count must equal it, a visit must hold at least this many
// distinct find ids, and as many must remain after the earlier visits' draws.
constexpr int32_t kFindPicks = 16;
// Inclusive as well: eight item rows may share a find id, a ninth brings a finding unless the id
// is listed among the crowded ones.
constexpr int32_t kMaxSharing = 8;
// Codes a row may carry besides -1 and an index into the inventory. The two rule sets allow
// different codes: 1020 is in the second list and not here, while 1004 is here and not there.
constexpr int32_t kSpecialCodes1[] = {1004, 1005, 1006, 1011, 1012, 1013, 1014, 1100, 1101};
constexpr int32_t kGroups1[] = {0, 1, 2, 3, 4, 5, 17000, 17001, 18101};
constexpr int32_t kSpecialCodes2[] = {1001, 1020, 1101, 1200};
constexpr int32_t kGroups2[] = {1, 2, 3, 4, 17000, 17001, 17002, 18100, 18101, 18102, 18103, 18104};
// Sub-codes other than -1 are accepted on hotspots alone. The first rule set has an empty list, so
// there every other sub-code is a finding.
constexpr int32_t kSubCodes2[] = {6, 8};
// How far above the screen a moving water picture may start.
constexpr int32_t kWaterRise = 600;

// The claims a location's tables keep, by LocationRecord::rules.
struct Rules {
  // Both limits are inclusive: with maxX 779 a picture at x 779 passes and one at 780 is reported.
  int32_t maxX, maxY;  // the last top-left corner of a picture
  std::span<const int32_t> specialCodes, groups, subCodes;
  bool gemsLast;     // the gems are the table's last two rows
  // Compared as a character with the one that follows the word in the name, so it can express a
  // single digit and no more.
  char lastVisit;    // hotspot names hs_<word><1..lastVisit>_
  bool waterMoves;   // water rows carry a speed and an end point
  bool totals;       // the set's totals count their visits
};
// The order is part of the data: LocationRecord::rules counts from 1, so rules 2 picks the second
// entry. Inserting an entry before another would silently give existing locations different
// claims.
constexpr Rules kRules[] = {
    {779, 488, kSpecialCodes1, kGroups1, {}, true, '2', false, true},
    {799, 599, kSpecialCodes2, kGroups2, kSubCodes2, false, '3', true, false},
};
// Null for a number outside the table. CheckStage turns that into a finding, and
// ValidateLocationTables then skips the checks that need a rule set.
const Rules* RulesOf(const LocationRecord& location) {
  return location.rules >= 1 && location.rules <= static_cast<int32_t>(std::size(kRules)) ? &kRules[location.rules - 1]
                                                                                          : nullptr;
}
bool In(std::span<const int32_t> list, int32_t value) { return std::find(list.begin(), list.end(), value) != list.end(); }
// The codes of the hotspots that open a navigation board when clicked.
bool IsBoardCode(int32_t code) { return (code >= 1004 && code <= 1006) || (code >= 1011 && code <= 1014) || code == 1020; }
// Navigation hotspots of every board's location share one hint.
constexpr std::string_view kBoardHint = "hs_palacehall1_ornament";
// The two effect scripts effect rows attach; every other file lies in the location's folder.
constexpr std::string_view kEffectRowScripts[] = {"effects/lampflame.lua", "effects/flames_sanct.lua"};
constexpr std::string_view kGemPicture = "gui/gem";

// Collects findings in the caller's vector. It keeps a reference and no copy, so that vector must
// outlive it.
class Findings {
 public:
  explicit Findings(std::vector<std::string>& out) : mOut(out) {}
  // Claim "ids", place "T row 3" and text "id 5" become "[ids] T row 3: id 5".
  void Add(const char* claim, const std::string& where, const std::string& what) {
    mOut.push_back(std::string("[") + claim + "] " + where + ": " + what);
  }

 private:
  std::vector<std::string>& mOut;
};

// substr cuts at the end of the text, so a text shorter than the prefix compares unequal instead
// of reading past its end. An empty prefix matches any text.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool Has(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
// The visit number follows the location word directly: location "cave" with visit 2 reads
// "gHOElements_cave2".
std::string Table(const LocationVisit& visit) { return "gHOElements_" + std::string(visit.location) + std::to_string(visit.visit); }
std::string Where(const LocationVisit& visit, int32_t row) { return Table(visit) + " row " + std::to_string(row); }

// Exactly three digits: "007" passes, while "7", "0071" and an empty text do not. Rows may leave
// their sound empty, so CheckRow tests for that first; an ambient may not.
bool IsSoundId(std::string_view sound) {
  return sound.size() == 3 && std::all_of(sound.begin(), sound.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Name, picture, id and position play no part here. The two flags must be exactly 1, and a sound
// alone is enough to make an item not plain. The story, pool and total checks all rest on this one
// definition.
bool IsPlainItem(const SceneElement& row) {
  return row.kind == kElemItem && row.code == -1 && row.subCode == -1 && row.flag == 0 && row.group == -1 &&
         row.visibleAtStart == 1 && row.interactive == 1 && row.speed == TPoint() && row.endPos == TPoint() &&
         !*row.sound;
}

// The distinct find ids a visit's list can draw from: interactive items.
std::set<std::string> FindIds(std::span<const SceneElement> rows) {
  // The set merges rows that share a name, so three ropes under one id count once. Items hidden at
  // the start count too.
  std::set<std::string> ids;
  for (const SceneElement& row : rows)
    if (row.kind == kElemItem && row.interactive) ids.insert(row.name);
  return ids;
}
// The find ids of interactive items with a code: the list takes them first.
std::set<std::string> StoryIds(std::span<const SceneElement> rows) {
  // One row with a code makes the whole id a story id, even when other rows of the same name carry
  // none.
  std::set<std::string> ids;
  for (const SceneElement& row : rows)
    if (row.kind == kElemItem && row.interactive && row.code != -1) ids.insert(row.name);
  return ids;
}

// Compares the visit's index data with the stage record it points to. The range test has to come
// first, since everything after it reads that record.
void CheckStage(const LocationTableSet& set, const LocationRecord& location, const LocationVisit& visit, Findings& f) {
  const std::string where = Table(visit);
  if (visit.stage < 0 || visit.stage >= static_cast<int32_t>(set.stages.size())) {
    f.Add("stage", where, "stage " + std::to_string(visit.stage) + " is not in the stage table");
    return;
  }
  const StageRecord& stage = set.stages[static_cast<size_t>(visit.stage)];
  const std::string at = where + " (stage " + std::to_string(visit.stage) + ")";
  // Compares the table pointers and not the rows, so a second table with equal contents is still a
  // mismatch.
  if (stage.elements != visit.elements || stage.elementCount != visit.elementCount)
    f.Add("stage", at, "the stage names another element table or count");
  if (stage.effects != visit.effects || stage.effectCount != visit.effectCount)
    f.Add("stage", at, "the stage names another effect table or count");
  if (stage.ambients != visit.ambients || stage.ambientCount != visit.ambientCount)
    f.Add("stage", at, "the stage names another ambient table or count");
  if (stage.step != visit.step) f.Add("stage", at, "step " + std::to_string(stage.step));
  if (stage.kind != visit.stageKind) f.Add("stage", at, "stage kind " + std::to_string(stage.kind));
  if (std::strcmp(stage.name, location.stageName)) f.Add("stage", at, std::string("stage name ") + stage.name);
  if (stage.mapLocation != location.mapLocation) f.Add("stage", at, "map location " + std::to_string(stage.mapLocation));
  if (stage.findCount != kFindPicks) f.Add("stage", at, "find count " + std::to_string(stage.findCount));
  if (!visit.elements || visit.elementCount <= 0) f.Add("stage", at, "no element table");
  if (!RulesOf(location)) f.Add("stage", at, "rules " + std::to_string(location.rules) + " are no set of claims");
}

void CheckKinds(const LocationVisit& visit, std::span<const SceneElement> rows, Findings& f) {
  // The count the visit's index gives for each kind, to be held against the kinds found in the
  // rows.
  const std::pair<int32_t, int32_t> expected[] = {
      {kElemBackground, visit.backgrounds}, {kElemPicture, visit.pictures}, {kElemOverlay, visit.overlays},
      {kElemItem, visit.items},             {kElemGem, visit.gems},         {kElemClouds, visit.clouds},
      {kElemHotspot, visit.hotspots},       {kElemHotspotState, visit.hotspotStates},
      {kElemAnim, visit.anims},             {kElemEffect, visit.effectRows},  {kElemWater, visit.waters},
      {kElemFlame, visit.flames}};
  std::map<int32_t, int32_t> counts;
  for (const SceneElement& row : rows) ++counts[row.kind];
  for (const auto& [kind, count] : expected) {
    // Indexing the map adds a missing kind as 0, so a kind the index promises but the table lacks
    // is reported as 0 rows.
    if (counts[kind] != count)
      f.Add("kinds", Table(visit), std::to_string(counts[kind]) + " rows of kind " + std::to_string(kind) + ", not " +
                                       std::to_string(count));
    // Erasing each expected kind leaves in the map just the kinds that are not in the list, which
    // the next loop reports.
    counts.erase(kind);
  }
  for (const auto& [kind, count] : counts)
    if (count) f.Add("kinds", Table(visit), std::to_string(count) + " rows of kind " + std::to_string(kind) + ", a kind no table uses");
  // The loop above ties the index to the rows; this ties the index to 1. Both are needed to prove
  // that the table has a single background row.
  if (visit.backgrounds != 1) f.Add("kinds", Table(visit), "not exactly one background in the index");
}

// Checks one row by itself. index is the row's place in the table, and findings name that place
// rather than the row's own id, which may be the wrong value.
void CheckRow(const LocationTableSet& set, const LocationRecord& location, const Rules& rules, const LocationVisit& visit,
              const SceneElement& row, int32_t index, Findings& f) {
  const std::string where = Where(visit, index);
  // Row ids count from 0 and equal the place in the table. The silhouette check names rows by id,
  // so its findings point to the right row while this holds.
  if (row.id != index) f.Add("ids", where, "id " + std::to_string(row.id));
  // Codes, sub-codes, flags and groups.
  const bool inventory = row.code >= 0 && row.code < static_cast<int32_t>(set.inventory.size());
  if (row.code != -1 && !In(rules.specialCodes, row.code) && !inventory)
    f.Add("ranges", where, "code " + std::to_string(row.code));
  if (row.subCode != -1 && !(row.kind == kElemHotspot && In(rules.subCodes, row.subCode)))
    f.Add("ranges", where, "sub-code " + std::to_string(row.subCode));
  // On a frame animation the flag is its loop flag.
  if (row.flag > 1 ||
      (row.flag == 1 && !(row.kind == kElemItem && row.code != -1 && row.interactive) && row.kind != kElemAnim))
    f.Add("ranges", where, "flag " + std::to_string(row.flag) + " on a row that is no interactive story item");
  if (row.group != -1 && !In(rules.groups, row.group)) f.Add("ranges", where, "group " + std::to_string(row.group));
  if (row.visibleAtStart > 1 || row.interactive > 1) f.Add("ranges", where, "a flag byte above 1");
  // Places and motion.
  const bool water = rules.waterMoves && row.kind == kElemWater;
  // Water under a rule set with waterMoves may start up to 600 above the top edge: y -600 passes
  // and -601 is reported. The lower limit maxY stays the same for it.
  const int32_t minY = water ? -kWaterRise : 0;
  if (row.pos.x < 0 || row.pos.x > rules.maxX || row.pos.y < minY || row.pos.y > rules.maxY)
    f.Add("ranges", where, "position " + std::to_string(row.pos.x) + " " + std::to_string(row.pos.y));
  if (water) {
    if (row.speed == TPoint()) f.Add("ranges", where, "water that does not move");
  } else {
    // Water rows come here too when the rule set has no waterMoves, so there they must have
    // neither an end position nor a speed.
    if (row.endPos != TPoint()) f.Add("ranges", where, "an end position");
    // Clouds drift sideways at the one speed their location gives; every other row handled here
    // must keep the default speed.
    const TPoint speed = row.kind == kElemClouds ? TPoint(location.cloudSpeed, 0) : TPoint();
    if (row.speed != speed)
      f.Add("ranges", where, "speed " + std::to_string(row.speed.x) + " " + std::to_string(row.speed.y));
  }
  if (*row.sound && !IsSoundId(row.sound)) f.Add("ranges", where, std::string("sound \"") + row.sound + "\"");
  // Items.
  const std::string_view name = row.name, picture = row.picture;
  if (row.kind == kElemItem) {
    // The prefix alone is no id: the name needs at least one character after it, the word that
    // FollowsPictureRule looks for in the picture path.
    if (!StartsWith(name, location.findPrefix) || name.size() == std::strlen(location.findPrefix))
      f.Add("names", where, "find id \"" + std::string(name) + "\"");
    if (!row.interactive && !Has(set.oddities.decorativeItems, name))
      f.Add("ranges", where, "an item that is not interactive");
    if (row.code == -1 && !row.visibleAtStart) f.Add("ranges", where, "a plain item that never shows");
    // The inventory flag is tested first because it proves the code is a valid index. The two
    // texts after it tell a real item from an empty slot.
    if (inventory && (!*set.inventory[static_cast<size_t>(row.code)].itemId ||
                      !*set.inventory[static_cast<size_t>(row.code)].picture))
      f.Add("ranges", where, "code " + std::to_string(row.code) + " names an empty inventory row");
  }
  // A close-up hotspot may carry a hint as well, named as the hotspots are.
  if (row.kind == kElemHotspot || (row.kind == kElemHotspotState && !name.empty())) {
    const std::string word = std::string("hs_") + location.hotspotWord;
    // For the word "hs_port", "hs_port2_crate" passes: digit, underscore, then some text.
    // "hs_port2_" fails, as its 9 characters are not more than 7 + 2. The length test must come
    // before the two index reads, which it keeps inside the name.
    const bool named = StartsWith(name, word) && name.size() > word.size() + 2 && name[word.size()] >= '1' &&
                       name[word.size()] <= rules.lastVisit && name[word.size() + 1] == '_';
    // The shared hint is accepted together with a board code; on any other hotspot of another
    // location it is reported as a foreign name.
    const bool board = IsBoardCode(row.code) && name == kBoardHint;
    if (!named && !board && !Has(set.oddities.borrowedHotspots, name))
      f.Add("names", where, "hotspot name \"" + std::string(name) + "\"");
  }
  // Only items, gems and hotspots (close-ups too) are named; some pictures
  // carry a find id, and the forge's plan overlay a hotspot's name.
  const bool quiet =
      row.kind != kElemItem && row.kind != kElemGem && row.kind != kElemHotspot && row.kind != kElemHotspotState;
  // The name must start with the location's own find prefix, so a picture carrying another
  // location's id is still reported.
  const bool pictureName = row.kind == kElemPicture && StartsWith(name, location.findPrefix);
  const bool overlayName = row.kind == kElemOverlay && StartsWith(name, std::string("hs_") + location.hotspotWord);
  // Kinds outside the quiet group are left out because their names have checks of their own in
  // this method.
  if (quiet && !name.empty() && !pictureName && !overlayName)
    f.Add("names", where, "a name \"" + std::string(name) + "\" on a row of kind " + std::to_string(row.kind));
  if (row.kind == kElemBackground && (row.code != -1 || row.group != -1 || row.interactive))
    f.Add("ranges", where, "a background with a code, group or click");
  // Files.
  if (row.kind == kElemGem) {
    // A fresh element supplies the default code and group a gem must keep, so the comparison
    // follows those defaults if they change.
    SceneElement gem;
    gem.id = row.id;
    gem.kind = kElemGem;
    gem.pos = row.pos;
    if (name != "gem" || picture != kGemPicture || row.code != gem.code || row.group != gem.group || row.flag ||
        !row.visibleAtStart || !row.interactive || *row.sound)
      f.Add("gems", where, "a gem row with a value of its own");
  } else if (row.kind == kElemEffect) {
    // An effect row's picture field holds a script path, so it is compared with the known scripts
    // in full instead of with the location's folder.
    if (std::find(std::begin(kEffectRowScripts), std::end(kEffectRowScripts), picture) == std::end(kEffectRowScripts))
      f.Add("files", where, "effect script \"" + std::string(picture) + "\"");
  } else if (!StartsWith(picture, std::string(location.folder) + "/")) {
    // The slash belongs to the test: without it the folder "cave" would also accept "cave2/rope".
    f.Add("files", where, "picture \"" + std::string(picture) + "\" outside " + location.folder);
  }
}

// Checks that need the whole table at once: its size, the place of the gems, the supply of find
// ids and the rows a silhouette visit may hold.
void CheckLayout(const Rules& rules, const LocationVisit& visit, std::span<const SceneElement> rows, Findings& f) {
  const std::string where = Table(visit);
  if (rows.size() > static_cast<size_t>(kMaxRows)) f.Add("limits", where, std::to_string(rows.size()) + " rows");
  // The size is tested first because rows.size() is unsigned: on a table with one row, size() - 2
  // would wrap round to a huge index.
  if (rules.gemsLast &&
      (rows.size() < 2 || rows[rows.size() - 1].kind != kElemGem || rows[rows.size() - 2].kind != kElemGem))
    f.Add("gems", where, "the last two rows are not the gems");
  // Enough find ids for the list.
  const size_t findIds = FindIds(rows).size();
  // Distinct ids count here, not rows: 30 interactive items under 15 names are reported, while 16
  // items with 16 names pass.
  if (findIds < static_cast<size_t>(kFindPicks))
    f.Add("limits", where, std::to_string(findIds) + " find ids, fewer than the list's picks");
  // A silhouette visit is a pure search.
  if (visit.stageKind == kStageHOShapes)
    for (const SceneElement& row : rows)
      if (row.kind == kElemHotspot || row.kind == kElemHotspotState || (row.kind == kElemItem && row.code != -1))
        f.Add("silhouettes", Where(visit, row.id), "a story row in a silhouette visit");
}

void CheckSharing(const LocationTableSet& set, const LocationVisit& visit, std::span<const SceneElement> rows, Findings& f) {
  // Counts every item row, those that are not interactive included, so this number can be higher
  // than the rows FindIds draws on.
  std::map<std::string, int> sharing;
  for (const SceneElement& row : rows)
    if (row.kind == kElemItem) ++sharing[row.name];
  for (const auto& [name, count] : sharing)
    if (count > kMaxSharing && !Has(set.oddities.crowdedFindIds, name))
      f.Add("names", Table(visit), "\"" + name + "\" shared by " + std::to_string(count) + " rows");
}

void CheckEffects(const LocationRecord& location, const LocationVisit& visit, Findings& f) {
  // The pointer is part of the loop condition, so a null table is skipped even when its count is
  // above 0.
  for (int32_t i = 0; i < visit.effectCount && visit.effects; ++i) {
    const SceneEffect& e = visit.effects[i];
    const std::string where = Table(visit) + " effect " + std::to_string(i);
    // Effect ids count from 1, unlike row and ambient ids, which count from 0. A location whose
    // effectPos is (-1, -1) sets no common place, so its effects may stand anywhere.
    if (e.id != i + 1 || *e.name || e.active != 1 || e.flag2 != 0 || e.reserved != TPoint() ||
        (location.effectPos != TPoint(-1, -1) && e.pos != location.effectPos) ||
        !StartsWith(e.script, "effects/"))
      f.Add("effects", where, "a value the effect rows do not hold");
  }
}

void CheckAmbients(const LocationTableSet& set, const LocationRecord& location, const LocationVisit& visit, Findings& f) {
  for (int32_t i = 0; i < visit.ambientCount && visit.ambients; ++i) {
    const AmbientSound& a = visit.ambients[i];
    const std::string where = Table(visit) + " ambient " + std::to_string(i);
    // An ambient must have one of three shapes. A looping one has no interval, marked by -1; a
    // repeating one has an interval from 5000 to 30000, both ends included; a silent one does
    // neither, and its location must be listed as an oddity.
    const bool looping = a.loop == 1 && a.repeat == 0 && a.interval == -1;
    const bool repeating = a.loop == 0 && a.repeat == 1 && a.interval >= 5000 && a.interval <= 30000;
    const bool silent = a.loop == 0 && a.repeat == 0 && Has(set.oddities.silentAmbients, location.word);
    if (a.id != i || a.reserved1 != -1 || a.reserved2 != -1 || !IsSoundId(a.sound) || !(looping || repeating || silent))
      f.Add("ambients", where, "a value the ambient rows do not hold");
  }
}

// Whether the item's find id shows its picture: folder, "/", picture
// prefix and the word after the find-id prefix.
bool FollowsPictureRule(const LocationRecord& location, const SceneElement& row) {
  // With folder "cave", picture prefix "p_" and find prefix "f_", the id "f_rope" expects the
  // picture "cave/p_rope". A mismatch is no finding by itself: the matches are counted and
  // compared with the expected total.
  const std::string_view name = row.name;
  if (!StartsWith(name, location.findPrefix)) return false;
  const std::string expected = std::string(location.folder) + "/" + location.picturePrefix +
                               std::string(name.substr(std::strlen(location.findPrefix)));
  return expected == row.picture;
}

// The find ids left to a visit's list once the earlier visits of its stage
// name drew theirs in the worst way: each takes its story ids, then as many
// of this visit's ids as its remaining picks allow.
void CheckEligible(const LocationTableSet& set, const LocationVisit& visit, Findings& f) {
  // Reads the stage table at visit.stage without a test of its own, so the caller must have shown
  // that index to be in range.
  const std::span<const SceneElement> rows(visit.elements, static_cast<size_t>(visit.elementCount));
  std::set<std::string> left = FindIds(rows);
  // A table of exactly 40 rows still counts as small and ends the check here.
  if (rows.size() <= 40) return;  // small tables draw without looking at other visits
  int earlier = 0;
  // Walks back from the stage just before this one and stops after two that share its name. Stages
  // with another name, or without an element table, do not use up one of the two.
  for (int32_t s = visit.stage - 1; s >= 0 && earlier < 2; --s) {
    const StageRecord& other = set.stages[static_cast<size_t>(s)];
    if (std::strcmp(other.name, set.stages[static_cast<size_t>(visit.stage)].name) || !other.elements) continue;
    ++earlier;
    const std::span<const SceneElement> theirs(other.elements, static_cast<size_t>(other.elementCount));
    const std::set<std::string> story = StoryIds(theirs);
    // A stage with 16 finds and 5 story ids has 11 picks left for other ids. With more story ids
    // than finds the number is negative, and the loop below takes nothing.
    int picks = other.findCount - static_cast<int>(story.size());
    for (const std::string& id : story) left.erase(id);
    // erase returns 1 just for an id this visit still has, so a pick is spent where it hurts and
    // not on ids the visits don't share. The order of the tests matters: once the picks are gone,
    // erase is no longer reached.
    for (const std::string& id : FindIds(theirs))
      if (picks > 0 && !story.count(id) && left.erase(id)) --picks;
  }
  // Say 24 ids are at hand and one earlier visit shares 2 story ids and 7 others. With 11 picks
  // after its story ids it can take all 7, leaving 24 - 2 - 7 = 15, one too few, so the visit is
  // reported.
  if (left.size() < static_cast<size_t>(kFindPicks))
    f.Add("draws", Table(visit), std::to_string(left.size()) + " find ids left after the earlier visits' worst draws");
}

// Looks at item rows alone: a hotspot with the same code asks for the item and does not hand it
// out. A stage without an element table yields nothing.
bool Yields(const StageRecord& stage, int32_t item) {
  for (int32_t r = 0; stage.elements && r < stage.elementCount; ++r)
    if (stage.elements[r].kind == kElemItem && stage.elements[r].code == item) return true;
  return false;
}

// Whether the stage's rows hand out an item of this inventory group: a
// hotspot with that sub-code takes any of them, whatever its own code.
bool YieldsGroup(const LocationTableSet& set, const StageRecord& stage, int32_t group) {
  // Group -1 means the hotspot names no group. It ends the loop at once, so it cannot match
  // inventory items whose own group is -1.
  for (int32_t r = 0; group != -1 && stage.elements && r < stage.elementCount; ++r) {
    const int32_t code = stage.elements[r].code;
    if (stage.elements[r].kind == kElemItem && code >= 0 && code < static_cast<int32_t>(set.inventory.size()) &&
        set.inventory[static_cast<size_t>(code)].group == group)
      return true;
  }
  return false;
}

// The first stage of a step after `from` up to `to` whose start takes the
// item from the bar (the colour and pathfinder games empty it, the mikado
// takes item 72), or -1.
int32_t StepThatTakes(const LocationTableSet& set, int32_t item, int32_t from, int32_t to) {
  // A start value below any real step, so that the first stage of the table counts as the start of
  // a new step.
  int32_t step = INT32_MIN;
  for (size_t s = 0; s < set.stages.size(); ++s) {
    const StageRecord& stage = set.stages[s];
    // Compares with the stage just before, so the stages of one step must stand next to each other
    // in the table.
    if (stage.step == step) continue;  // only a step's first stage counts
    step = stage.step;
    // The range leaves out from and includes to: for an item found at step 4 and needed at step 7,
    // the starts of steps 5, 6 and 7 are looked at.
    if (step <= from || step > to) continue;
    if (stage.kind == kStageMGColor || stage.kind == kStageMGPathfinder || (stage.kind == kStageMGMikado && item == 72))
      return static_cast<int32_t>(s);
  }
  return -1;
}

// Every hotspot that takes an inventory item: its own stage hands it out,
// or some stage no later in the story (by step) does and nothing between
// them takes it from the bar again.
void CheckItemsBeforeNeed(const LocationTableSet& set, const LocationVisit& visit, Findings& f) {
  // Relies on the caller for a valid element table and for a stage index in range.
  for (int32_t i = 0; i < visit.elementCount; ++i) {
    const SceneElement& hotspot = visit.elements[i];
    if (hotspot.kind != kElemHotspot) continue;
    // Every hotspot takes an item of the game, unless a click on it opens a
    // board or it is one of the few that take none.
    const bool item = hotspot.code >= 0 && hotspot.code < static_cast<int32_t>(set.inventory.size()) &&
                      *set.inventory[static_cast<size_t>(hotspot.code)].itemId != '\0';
    // Hotspots whose code is no item end here, with or without a finding, because the search below
    // makes sense just for an item.
    if (!item) {
      if (!IsBoardCode(hotspot.code) && !Has(set.oddities.itemlessHotspots, hotspot.name))
        f.Add("items", Where(visit, i), "hotspot code " + std::to_string(hotspot.code) + " names no item of the game");
      continue;
    }
    // The hotspot's own stage comes first: an item handed out there needs no carrying over, so no
    // step start can come between.
    const StageRecord& own = set.stages[static_cast<size_t>(visit.stage)];
    if (Yields(own, hotspot.code) || YieldsGroup(set, own, hotspot.subCode)) continue;
    // kept is the first stage whose item lasts until this visit, lost the latest start seen to
    // take it. If the item found at step 2 is taken at step 4 but handed out again at step 5, a
    // hotspot at step 6 has it: the search goes on past the loss and sets kept.
    int32_t kept = -1, lost = -1;
    for (size_t s = 0; s < set.stages.size() && kept < 0; ++s) {
      const StageRecord& stage = set.stages[s];
      // Compares steps and not places in the table, so a stage of the same step counts even when
      // it stands after the visit's own.
      if (stage.step > visit.step || !Yields(stage, hotspot.code)) continue;
      const int32_t taker = StepThatTakes(set, hotspot.code, stage.step, visit.step);
      if (taker < 0) kept = static_cast<int32_t>(s);
      else lost = taker;
    }
    if (kept >= 0) continue;
    // Tells the two failures apart: the item was found but taken away again, or no stage up to
    // this step hands it out.
    if (lost >= 0)
      f.Add("items", Where(visit, i), "item " + std::to_string(hotspot.code) + " leaves the bar at stage " +
                                          std::to_string(lost) + " before step " + std::to_string(visit.step));
    else
      f.Add("items", Where(visit, i), "item " + std::to_string(hotspot.code) + " is found nowhere up to step " +
                                          std::to_string(visit.step));
  }
}

// The state a new game gives a row.
int32_t StartState(const SceneElement& row) {
  // An item without a code gets 0 whether it shows or not; one with a code gets 2 when visible and
  // 3 when hidden. Hotspots use 4 and 5, pictures and overlays 6 and 7, all else 0.
  switch (row.kind) {
    case kElemItem: return row.code == -1 ? 0 : row.visibleAtStart ? 2 : 3;
    case kElemHotspot: return row.visibleAtStart ? 4 : 5;
    case kElemPicture:
    case kElemOverlay: return row.visibleAtStart ? 6 : 7;
    default: return 0;
  }
}

// "state:rows ..." as one state per row; false when it does not read.
bool ReadStartStates(std::string_view text, size_t rows, std::vector<int32_t>& states) {
  // For 10 rows, "2:3-5,8 4:9" gives state 2 to rows 3, 4, 5 and 8, state 4 to row 9, and leaves
  // the rest at 0. A row the text does not mention is therefore expected in state 0.
  states.assign(rows, 0);
  // Takes the digits off the front of the view and fails when there are none. It stops after four
  // digits, so the value is at most 9999 and cannot overflow.
  auto number = [](std::string_view& in, int32_t& out) {
    size_t n = 0;
    out = 0;
    while (n < in.size() && n < 4 && in[n] >= '0' && in[n] <= '9') out = out * 10 + (in[n++] - '0');
    in.remove_prefix(n);
    return n > 0;
  };
  while (!text.empty()) {
    if (text.front() == ' ') {
      text.remove_prefix(1);
      continue;
    }
    int32_t state = 0;
    if (!number(text, state) || text.empty() || text.front() != ':') return false;
    // The first pass drops the colon after the state, each later one the comma before the next row
    // or range, so all of a list gets the same state.
    do {
      text.remove_prefix(1);  // ':' or ','
      int32_t first = 0, last = 0;
      if (!number(text, first)) return false;
      last = first;
      if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
        if (!number(text, last)) return false;
      }
      // Must come before the writes below: a last row inside the table, with first not above it,
      // keeps the whole range within states.
      if (last < first || static_cast<size_t>(last) >= rows) return false;
      for (int32_t r = first; r <= last; ++r) {
        // The states were all set to 0 at the start, so another value here shows that an earlier
        // part of the text has already filled the row.
        if (states[static_cast<size_t>(r)]) return false;  // a row named twice
        states[static_cast<size_t>(r)] = state;
      }
    } while (!text.empty() && text.front() == ',');
  }
  return true;
}

void CheckStartStates(const LocationVisit& visit, std::span<const SceneElement> rows, Findings& f) {
  if (!*visit.startStates) return;
  std::vector<int32_t> told;
  // When the text does not read, told may be filled in part; the early return keeps it from being
  // compared and causing a false finding for each row.
  if (!ReadStartStates(visit.startStates, rows.size(), told)) {
    f.Add("starts", Table(visit), std::string("the start states \"") + visit.startStates + "\" do not read");
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i)
    if (StartState(rows[i]) != told[i])
      f.Add("starts", Where(visit, static_cast<int32_t>(i)),
            "a new game gives state " + std::to_string(StartState(rows[i])) + ", the visit says " + std::to_string(told[i]));
}

// The story chain is rows storyFirst-storyLast: no plain item, gem or
// background among them, and outside them no row with a code, a group, a
// hotspot or an item that is not plain.
void CheckStoryRows(const LocationVisit& visit, std::span<const SceneElement> rows, Findings& f) {
  // A negative storyFirst says that the visit gives no story range, and the check is skipped.
  if (visit.storyFirst < 0) return;
  if (visit.storyLast < visit.storyFirst || static_cast<size_t>(visit.storyLast) >= rows.size()) {
    f.Add("story", Table(visit), "story rows " + std::to_string(visit.storyFirst) + "-" + std::to_string(visit.storyLast));
    return;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    // Both ends belong to the chain: with a range of 5-9, rows 5 and 9 are inside, 4 and 10
    // outside.
    const bool inside = static_cast<int32_t>(i) >= visit.storyFirst && static_cast<int32_t>(i) <= visit.storyLast;
    const bool plain = IsPlainItem(row) || row.kind == kElemGem || row.kind == kElemBackground;
    // Not the opposite of plain: a picture or overlay without code and group is neither, and may
    // stand inside the range as well as outside.
    const bool story = row.code != -1 || row.group != -1 || row.kind == kElemHotspot ||
                       row.kind == kElemHotspotState || (row.kind == kElemItem && !IsPlainItem(row));
    if (inside && plain) f.Add("story", Where(visit, static_cast<int32_t>(i)), "a plain row among the story rows");
    if (!inside && story) f.Add("story", Where(visit, static_cast<int32_t>(i)), "a story row outside the story rows");
  }
}

void CheckPool(const LocationVisit& visit, std::span<const SceneElement> rows, Findings& f) {
  // A count of 0 or less leaves the pool unchecked.
  if (visit.poolIds <= 0) return;
  std::set<std::string> ids;
  for (const SceneElement& row : rows)
    if (IsPlainItem(row)) ids.insert(row.name);
  if (ids.size() != static_cast<size_t>(visit.poolIds))
    f.Add("pool", Table(visit), std::to_string(ids.size()) + " distinct find ids among the plain items, not " +
                                    std::to_string(visit.poolIds));
}

}  // namespace

// Puts the game's own tables together with the totals and exceptions they are checked against. The
// checks read all of it from the set, so a caller can pass other tables to ValidateLocationTables.
LocationTableSet GetGameLocationTables() {
  LocationTableSet set;
  set.locations = gLocations;
  set.visits = gLocationVisits;
  set.stages = gStageTable;
  set.inventory = gInventoryItems;
  // The values are given by position, in the order of the fields of LocationTotals. A changed row
  // in a visit that counts towards the totals can need a new number here, or the last check
  // reports the difference.
  set.totals = LocationTotals{1974, 1720, 1662, 1468, 22, 22, 95, 60, 47, 20};
  // This list holds a location word, while the other exceptions set here hold row names; each is
  // compared in full.
  set.oddities.silentAmbients = {"palacegarden"};
  set.oddities.decorativeItems = {"rm_plate"};
  // Hotspots that show another location's hint: the galleon's crate lock
  // the cave's crate, the port's crate the clearing's, the atrium's wall the
  // palace hall's safe.
  set.oddities.borrowedHotspots = {"hs_maiacave1_crate", "hs_clearing2_crate", "hs_palacehall1_safe"};
  // The sanctum's boy and the secret room's portal take no item: they name
  // themselves until a reaction closes them.
  set.oddities.itemlessHotspots = {"hs_sanctum1_boy", "hs_secretroom1_portal"};
  return set;
}

std::vector<std::string> ValidateLocationTables(const LocationTableSet& set) {
  std::vector<std::string> out;
  Findings f(out);
  LocationTotals totals;
  std::set<std::string> sounds;
  for (const LocationVisit& visit : set.visits) {
    // The search does not stop at a match, so of two records with the same word the later one
    // would be used.
    const LocationRecord* location = nullptr;
    for (const LocationRecord& l : set.locations)
      if (!std::strcmp(l.word, visit.location)) location = &l;
    // A visit without a location is left out of the sums as well, so its missing rows can also
    // show up as totals findings.
    if (!location) {
      f.Add("stage", Table(visit), "no such location");
      continue;
    }
    CheckStage(set, *location, visit, f);
    const Rules* rules = RulesOf(*location);
    // CheckStage has already reported each of these cases. The checks below need both rows and a
    // rule set, so the visit ends here.
    if (!visit.elements || visit.elementCount <= 0 || !rules) continue;
    const std::span<const SceneElement> rows(visit.elements, static_cast<size_t>(visit.elementCount));
    CheckKinds(visit, rows, f);
    CheckLayout(*rules, visit, rows, f);
    CheckSharing(set, visit, rows, f);
    for (size_t i = 0; i < rows.size(); ++i) CheckRow(set, *location, *rules, visit, rows[i], static_cast<int32_t>(i), f);
    CheckStartStates(visit, rows, f);
    CheckStoryRows(visit, rows, f);
    CheckPool(visit, rows, f);
    CheckEffects(*location, visit, f);
    CheckAmbients(set, *location, visit, f);
    // CheckStage reports a stage out of range but does not stop the visit. The two checks inside
    // use the number as an index, so it is tested again here.
    if (visit.stage >= 0 && visit.stage < static_cast<int32_t>(set.stages.size())) {
      CheckEligible(set, visit, f);
      CheckItemsBeforeNeed(set, visit, f);
    }
    // The second rule set keeps no totals, so the rows of its locations are checked above but not
    // counted.
    if (!rules->totals) continue;
    for (const SceneElement& row : rows) {
      ++totals.rows;
      if (row.kind == kElemItem) {
        ++totals.items;
        // The test gives a bool that adds 1 or 0, as in the sums below.
        totals.plainItems += IsPlainItem(row);
        totals.pictureRule += FollowsPictureRule(*location, row);
      }
      totals.flagged += row.flag == 1;
      totals.grouped += row.group != -1;
      totals.hiddenAtStart += row.visibleAtStart == 0;
      totals.notInteractive += row.interactive == 0;
      if (*row.sound) {
        ++totals.withSound;
        sounds.insert(row.sound);
      }
    }
  }
  // The set spans all counted visits, so a sound used in two of them counts once here but twice in
  // withSound.
  totals.soundIds = static_cast<int>(sounds.size());
  // In each inner pair the first number was counted and the second is expected; the loop below
  // relies on that order.
  const std::pair<const char*, std::pair<int, int>> sums[] = {
      {"rows", {totals.rows, set.totals.rows}},
      {"items", {totals.items, set.totals.items}},
      {"plain items", {totals.plainItems, set.totals.plainItems}},
      {"items whose picture follows their find id", {totals.pictureRule, set.totals.pictureRule}},
      {"rows with flag 1", {totals.flagged, set.totals.flagged}},
      {"rows with a group", {totals.grouped, set.totals.grouped}},
      {"rows hidden at start", {totals.hiddenAtStart, set.totals.hiddenAtStart}},
      {"rows not interactive", {totals.notInteractive, set.totals.notInteractive}},
      {"rows with a sound", {totals.withSound, set.totals.withSound}},
      {"distinct sounds", {totals.soundIds, set.totals.soundIds}},
  };
  // With 1975 rows counted against 1974 expected, the line reads "[totals] all visits: 1975 rows,
  // not 1974".
  for (const auto& [what, counts] : sums)
    if (counts.first != counts.second)
      f.Add("totals", "all visits", std::to_string(counts.first) + " " + what + ", not " + std::to_string(counts.second));
  return out;
}
