#pragma once
// Places the plain findable rows of hidden-object element tables: the rows
// whose positions are ours, not the location's. It reads the tables' CSV
// text, chooses positions that keep clear of the visit's other rows at the
// stand-in sizes, and writes them into the "pos" cells; nothing else of the
// text changes. The same files and seeds always give the same positions, so
// the output is checked in and a test can tell when it is stale. Rows take
// the size the content tool makes their pictures in when it is known (the
// build's data folder), else the stand-in default of their kind; a placed
// row keeps clear of everything drawn over it (later items, gems, hotspots,
// overlays, animations, flames) before it keeps clear of the pictures below.
//
// Directives, as comment lines of a table file:
//   # @place seed=<n>        places the file's kind-4 rows with code -1
//   # @place seed=<n> top=<y>  the same, none of them above y
//   # @fixed <rows>          such rows whose positions are given; kept
//   # @like <table> <rows>   rows that take the same row's position in
//                            another table of the set (placed before them)
//   # @samepicture <table> <rows>  rows that take the position of the plain
//                            row with the same picture in another table given
//                            before them (where the visits' rows are numbered
//                            apart)
//   # @anew <rows>           rows placed afresh although an @like names them
//   # @within <x> <y>        the last top-left corner a placed row may take
//                            (by default the scene above the strip)
//   # @keepclear <x> <y> <w> <h>  a box no placed row may cover: where another
//                            visit that shares these places puts rows of its own
//   # @clearof <table>...    the same for every row those tables keep where
//                            they give it (not placed or copied by the tool),
//                            at its size
//   # @effects <table>...    the particle effects those effect tables (given
//                            among the files) run over the visit: no placed
//                            row covers what they burn on; the table's own
//                            effect rows are kept clear of too
// <rows> is "all" or numbers and ranges ("3-82", "4,7,10-20"). A later line
// overrides an earlier one for the rows it names.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace placement {

struct TableText {
  std::string path;  // for messages
  std::string text;  // read, and rewritten in place
};

struct PictureSize {
  int width = 0, height = 0;
};
// The size of a row's picture (as the table names it, without "graphics/");
// nullopt when it is not known.
using SizeOf = std::function<std::optional<PictureSize>(const std::string& picture)>;

// What a particle effect covers for long when it runs with its place at
// (x, y): boxes of the game area (left, top, width, height); none when it is
// not known or covers nothing.
struct EffectBox {
  int x = 0, y = 0, w = 0, h = 0;
};
using EffectAreaOf = std::function<std::vector<EffectBox>(const std::string& script, int x, int y)>;

// Places the rows of every table with an @place line, in the order given
// (an @like may name only a table before it). False with "file:line:
// message" lines in errors; the texts are then unchanged. warnings, when
// given, gets a line for each table whose rows could not all be placed clear.
bool PlaceTables(std::vector<TableText>& tables, std::string& errors, const SizeOf& sizeOf = {},
                 std::string* warnings = nullptr, const EffectAreaOf& effectAreas = {});

}  // namespace placement
