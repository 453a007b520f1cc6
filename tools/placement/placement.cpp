#include "tools/placement/placement.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <utility>

namespace placement {
namespace {

// The stand-in sizes the content tool draws the rows in.
struct Size {
  int w = 0, h = 0;
};
constexpr Size kObject{72, 56};
constexpr Size kHotspot{96, 72};
constexpr Size kPicture{160, 100};
// Placed rows stay on the screen and above the strip.
constexpr int kRight = 800, kBottom = 510;
constexpr int kStepX = 8, kStepY = 6;

enum Kind {
  kBackground = 0,
  kPictureKind = 1,
  kOverlay = 3,
  kItem = 4,
  kGem = 5,
  kHotspotKind = 17,
  kHotspotState = 18,
  kAnimPath = 21,
  kAnim = 22,
  kEffectRow = 23,
  kFlame = 24
};

struct Cell {
  size_t begin = 0, end = 0;  // offsets in the text, quotes included
  std::string value;
};

struct Row {
  int index = -1;
  int line = 0;
  int kind = -1;
  int code = -1;
  int x = 0, y = 0;
  int w = 0, h = 0;  // its picture's size; 0 when it takes no room
  std::string picture;
  Cell pos;  // where the position is written
};

struct Rect {
  int x, y, w, h;
  int weight;  // how much an overlap with it costs
};
// A kept-clear box costs far more than any crowding among the rows, so that
// a full scene packs its rows tighter before it covers one.
constexpr int kClearWeight = 1000;

// kLike copies the other table's row of the same index, kSamePicture its
// row with the same picture.
enum class How { kKeep, kFresh, kLike, kSamePicture };
struct Plan {
  How how = How::kKeep;
  std::string likeTable;
};

struct EffectScript {
  std::string script;
  int x = 0, y = 0;  // where the scene runs it
};

struct Table {
  TableText* file = nullptr;
  std::string name;
  bool effectTable = false;           // a stage's particle effects, not elements
  std::vector<EffectScript> scripts;  // its effects (an effect table's)
  std::vector<std::string> effectsOf; // the effect tables its visit runs
  int effectsLine = 0;
  bool place = false;
  uint32_t seed = 0;
  int top = 0;  // the highest y a placed row may take
  // The last top-left corner a placed row may take (also kept within the
  // scene by the row's own size).
  int maxX = kRight, maxY = kBottom;
  std::vector<Row> rows;
  std::map<int, Plan> plans;  // by row index, rows that are placed
  std::vector<Rect> clear;    // boxes kept free of placed rows
  std::vector<std::string> clearOf;  // tables whose own rows placed rows keep clear of
};

struct Errors {
  std::string text;
  void Add(const std::string& file, int line, const std::string& message) {
    text += file + ":" + std::to_string(line) + ": " + message + "\n";
  }
};

bool ToInt(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits one CSV line (no line breaks inside quotes in these tables).
std::vector<Cell> SplitCells(const std::string& text, size_t begin, size_t end) {
  std::vector<Cell> cells;
  size_t at = begin;
  while (true) {
    Cell cell;
    cell.begin = at;
    if (at < end && text[at] == '"') {
      ++at;
      while (at < end) {
        if (text[at] == '"' && at + 1 < end && text[at + 1] == '"') {
          cell.value += '"';
          at += 2;
        } else if (text[at] == '"') {
          ++at;
          break;
        } else {
          cell.value += text[at++];
        }
      }
      while (at < end && text[at] != ',') ++at;
    } else {
      while (at < end && text[at] != ',') cell.value += text[at++];
    }
    cell.end = at;
    cells.push_back(cell);
    if (at >= end) break;
    ++at;  // the comma
  }
  return cells;
}

// "all", or numbers and ranges separated by commas or blanks.
bool ParseRows(std::string_view text, const std::vector<Row>& rows, std::set<int>& out, std::string& error) {
  std::string list(text);
  std::replace(list.begin(), list.end(), ',', ' ');
  std::istringstream words(list);
  std::string word;
  bool any = false;
  while (words >> word) {
    any = true;
    if (word == "all") {
      for (const Row& row : rows) out.insert(row.index);
      continue;
    }
    const size_t dash = word.find('-');
    int first = 0, last = 0;
    if (dash == std::string::npos ? !ToInt(word, first) : !ToInt(word.substr(0, dash), first) ||
                                                              !ToInt(word.substr(dash + 1), last)) {
      error = "\"" + word + "\" is neither a row nor a range";
      return false;
    }
    if (dash == std::string::npos) last = first;
    if (first > last || first < 0) {
      error = "the range \"" + word + "\" is empty";
      return false;
    }
    for (int r = first; r <= last; ++r) out.insert(r);
  }
  if (!any) error = "no rows named";
  return any;
}

bool IsPlain(const Row& row) { return row.kind == kItem && row.code == -1; }

// Reads a table's rows and directives.
bool ReadTable(TableText& file, Table& table, Errors& errors) {
  table.file = &file;
  const std::string& text = file.text;
  std::vector<int> columns;  // row, kind, code, pos, picture
  int line = 0;
  struct Directive {
    int line;
    std::string word, rest;
  };
  std::vector<Directive> directives;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++line;
    std::string_view view(text.data() + start, end - start);
    if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
    if (view.rfind("# @", 0) == 0) {
      std::string body(view.substr(3));
      const size_t blank = body.find(' ');
      directives.push_back({line, body.substr(0, blank), blank == std::string::npos ? "" : body.substr(blank + 1)});
    } else if (view.rfind("@table ", 0) == 0) {
      std::istringstream words{std::string(view.substr(7))};
      words >> table.name;
    } else if (view.rfind("row,", 0) == 0 && view.find(",script") != std::string_view::npos &&
               view.find(",kind") == std::string_view::npos) {
      // An effect table: the scripts are what counts. The scene runs them
      // at its origin.
      const std::vector<Cell> header = SplitCells(text, start, start + view.size());
      table.effectTable = true;
      for (size_t c = 0; c < header.size(); ++c)
        if (header[c].value == "script") columns.push_back(static_cast<int>(c));
    } else if (table.effectTable && !columns.empty() && !view.empty() && view.front() != '#') {
      const std::vector<Cell> cells = SplitCells(text, start, start + view.size());
      if (static_cast<int>(cells.size()) > columns[0] && !cells[columns[0]].value.empty())
        table.scripts.push_back({cells[columns[0]].value, 0, 0});
    } else if (view.rfind("row,", 0) == 0) {
      const std::vector<Cell> header = SplitCells(text, start, start + view.size());
      for (const char* want : {"row", "kind", "code", "pos", "picture"}) {
        int found = -1;
        for (size_t c = 0; c < header.size(); ++c)
          if (header[c].value == want) found = static_cast<int>(c);
        if (found == -1) {
          errors.Add(file.path, line, std::string("no column \"") + want + "\"");
          return false;
        }
        columns.push_back(found);
      }
    } else if (!columns.empty() && !view.empty() && view.front() != '#') {
      const std::vector<Cell> cells = SplitCells(text, start, start + view.size());
      Row row;
      row.line = line;
      const int widest = *std::max_element(columns.begin(), columns.end());
      if (static_cast<int>(cells.size()) <= widest || !ToInt(cells[columns[0]].value, row.index) ||
          !ToInt(cells[columns[1]].value, row.kind) || !ToInt(cells[columns[2]].value, row.code)) {
        errors.Add(file.path, line, "a row without a number in row, kind or code");
        return false;
      }
      row.pos = cells[columns[3]];
      const std::string& pos = row.pos.value;
      const size_t blank = pos.find(' ');
      if (blank == std::string::npos || !ToInt(pos.substr(0, blank), row.x) || !ToInt(pos.substr(blank + 1), row.y)) {
        errors.Add(file.path, line, "the position \"" + pos + "\" is not \"x y\"");
        return false;
      }
      row.picture = cells[columns[4]].value;
      table.rows.push_back(row);
    }
    start = end + 1;
  }
  if (table.name.empty()) {
    errors.Add(file.path, 1, "no @table line");
    return false;
  }
  // Effect rows run their script at their point.
  for (const Row& row : table.rows)
    if (row.kind == kEffectRow && !row.picture.empty()) table.scripts.push_back({row.picture, row.x, row.y});
  // The directives, in their order: each names the rows it decides.
  bool ok = true;
  for (const Directive& d : directives) {
    std::string error;
    std::set<int> rows;
    if (d.word == "place") {
      int seed = 0, top = 0;
      const size_t blank = d.rest.find(' ');
      const std::string seedWord = d.rest.substr(0, blank);
      const std::string topWord = blank == std::string::npos ? "" : d.rest.substr(blank + 1);
      const bool topOk = topWord.empty() || (topWord.rfind("top=", 0) == 0 && ToInt(topWord.substr(4), top) &&
                                             top >= 0 && top + kObject.h <= kBottom);
      if (seedWord.rfind("seed=", 0) != 0 || !ToInt(seedWord.substr(5), seed) || seed < 0 || !topOk) {
        errors.Add(file.path, d.line, "@place wants \"seed=<n>\" and maybe \"top=<y>\"");
        ok = false;
        continue;
      }
      table.place = true;
      table.seed = static_cast<uint32_t>(seed);
      table.top = top;
      for (const Row& row : table.rows)
        if (IsPlain(row)) table.plans[row.index] = Plan{How::kFresh, {}};
      continue;
    }
    if (d.word == "within") {
      std::istringstream words(d.rest);
      int x = -1, y = -1;
      std::string extra;
      if (!table.place) {
        errors.Add(file.path, d.line, "@within before @place");
        ok = false;
      } else if (!(words >> x >> y) || (words >> extra) || x < 0 || y < table.top || x >= kRight || y >= kBottom) {
        errors.Add(file.path, d.line, "@within wants \"<x> <y>\" inside the scene");
        ok = false;
      } else {
        table.maxX = x;
        table.maxY = y;
      }
      continue;
    }
    if (d.word == "keepclear") {
      std::istringstream words(d.rest);
      Rect box{-1, -1, 0, 0, kClearWeight};
      std::string extra;
      if (!table.place) {
        errors.Add(file.path, d.line, "@keepclear before @place");
        ok = false;
      } else if (!(words >> box.x >> box.y >> box.w >> box.h) || (words >> extra) || box.x < 0 || box.y < 0 ||
                 box.w <= 0 || box.h <= 0 || box.x + box.w > kRight || box.y + box.h > kBottom) {
        errors.Add(file.path, d.line, "@keepclear wants \"<x> <y> <w> <h>\" inside the scene");
        ok = false;
      } else {
        table.clear.push_back(box);
      }
      continue;
    }
    if (d.word == "effects") {
      std::istringstream words(d.rest);
      std::string other;
      if (!(words >> other)) {
        errors.Add(file.path, d.line, "@effects wants the effect tables the visit runs");
        ok = false;
      } else {
        table.effectsLine = d.line;
        do table.effectsOf.push_back(other);
        while (words >> other);
      }
      continue;
    }
    if (d.word == "clearof") {
      std::istringstream words(d.rest);
      std::string other;
      if (!table.place) {
        errors.Add(file.path, d.line, "@clearof before @place");
        ok = false;
      } else if (!(words >> other)) {
        errors.Add(file.path, d.line, "@clearof wants the tables whose rows to keep clear of");
        ok = false;
      } else {
        do table.clearOf.push_back(other);
        while (words >> other);
      }
      continue;
    }
    std::string rest = d.rest, likeTable;
    if (d.word == "like" || d.word == "samepicture") {
      const size_t blank = rest.find(' ');
      likeTable = rest.substr(0, blank);
      rest = blank == std::string::npos ? "" : rest.substr(blank + 1);
    } else if (d.word != "fixed" && d.word != "anew" && d.word != "samepicture") {
      errors.Add(file.path, d.line, "unknown directive @" + d.word);
      ok = false;
      continue;
    }
    if (!table.place) {
      errors.Add(file.path, d.line, "@" + d.word + " before @place");
      ok = false;
      continue;
    }
    if (!ParseRows(rest, table.rows, rows, error)) {
      errors.Add(file.path, d.line, error);
      ok = false;
      continue;
    }
    for (int r : rows) {
      const auto plain = std::find_if(table.rows.begin(), table.rows.end(),
                                      [r](const Row& row) { return row.index == r && IsPlain(row); });
      if (plain == table.rows.end()) {
        // "all" may cover rows of other kinds; a row named one by one must be plain.
        if (rest.find("all") == std::string::npos) {
          errors.Add(file.path, d.line, "row " + std::to_string(r) + " is no plain findable row");
          ok = false;
        }
        continue;
      }
      if (d.word == "fixed") table.plans.erase(r);
      if (d.word == "anew") {
        // A row placed anew moves: it keeps the table it would have been
        // copied from, so as not to land where that table has it.
        const auto was = table.plans.find(r);
        table.plans[r] = Plan{How::kFresh, was != table.plans.end() && was->second.how == How::kLike
                                               ? was->second.likeTable
                                               : std::string()};
      }
      if (d.word == "like") table.plans[r] = Plan{How::kLike, likeTable};
      if (d.word == "samepicture") table.plans[r] = Plan{How::kSamePicture, likeTable};
    }
  }
  return ok;
}

int Overlap(const Rect& a, const Rect& b) {
  const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// A row's size: its picture's, else the stand-in default of its kind;
// nothing for layers that neither take clicks nor cover the items
// (background, clouds, water, effects) and for animations of unknown size.
Size SizeOfRow(const Row& row, const std::set<std::string>& objectPictures, const SizeOf& sizeOf) {
  Size fallback;
  switch (row.kind) {
    case kItem:
    case kGem: fallback = kObject; break;
    case kHotspotKind:
    case kHotspotState: fallback = kHotspot; break;
    case kPictureKind:
    case kOverlay:
    case kFlame: fallback = objectPictures.count(row.picture) ? kObject : kPicture; break;
    case kAnim:
    case kAnimPath: break;
    default: return {};
  }
  if (sizeOf)
    if (const std::optional<PictureSize> size = sizeOf(row.picture)) return {size->width, size->height};
  return fallback;
}

// What a row occupies. Rows drawn over the items (or painted into the click
// plane with them) cost most to overlap: they would hide a placed row or
// take its clicks, as much as a kept-clear box. A story picture below (an
// open box, a seated orb) costs little, as the scene's changes should stay
// in sight where there is room; scenery below costs nothing, as a row drawn
// over it shows whole.
std::optional<Rect> Occupied(const Row& row) {
  if (row.w <= 0 || row.h <= 0) return std::nullopt;
  if (row.kind == kPictureKind && row.code == -1) return std::nullopt;
  const int weight = row.kind == kPictureKind ? 1 : kClearWeight;
  return Rect{row.x, row.y, std::min(row.w, kRight - row.x), row.h, weight};
}

// The place with the least weighted overlap; ties go to the topmost, then
// leftmost, so the rows fill the scene like a tidy shelf.
// avoid: corners the row must not take (where other visits have it).
// Returns the overlap the row is left with (0: it lies clear).
long PlaceOne(Row& row, const std::vector<Rect>& taken, const Table& table,
              const std::vector<std::pair<int, int>>& avoid) {
  long best = -1;
  const int maxX = std::max(0, std::min(table.maxX, kRight - row.w));
  const int maxY = std::max(table.top, std::min(table.maxY, kBottom - row.h));
  for (int y = table.top; y <= maxY; y += kStepY)
    for (int x = 0; x <= maxX; x += kStepX) {
      if (std::find(avoid.begin(), avoid.end(), std::make_pair(x, y)) != avoid.end()) continue;
      const Rect here{x, y, row.w, row.h, 0};
      long cost = 0;
      for (const Rect& other : taken) cost += long(Overlap(here, other)) * other.weight;
      if (best == -1 || cost < best) {
        best = cost;
        row.x = x;
        row.y = y;
        if (cost == 0) return 0;
      }
    }
  return best;
}

// Whether another table's row stays where its table gives it, rather than
// being placed or copied by this run.
bool IsKept(const Table& table, const Row& row) { return !table.place || !table.plans.count(row.index); }

// Returns how many placed rows could not be placed clear.
// The row of the source table that a copied row takes its place from, or null.
const Row* SourceOf(const Row& row, const Plan& plan, const Table& source) {
  for (const Row& theirs : source.rows)
    if (plan.how == How::kLike ? theirs.index == row.index : IsPlain(theirs) && theirs.picture == row.picture)
      return &theirs;
  return nullptr;
}

bool IsCopy(const Plan& plan) { return plan.how == How::kLike || plan.how == How::kSamePicture; }

int Place(Table& table, const std::map<std::string, Table*>& done, const std::map<std::string, Table*>& all,
          const EffectAreaOf& effectAreas) {
  // Copied rows first: they are where the other visit has them.
  for (Row& row : table.rows) {
    const auto plan = table.plans.find(row.index);
    if (plan == table.plans.end() || !IsCopy(plan->second)) continue;
    if (const Row* source = SourceOf(row, plan->second, *done.at(plan->second.likeTable))) {
      row.x = source->x;
      row.y = source->y;
    }
  }
  std::set<std::string> sources;  // the tables this one copies rows from
  for (const auto& [index, plan] : table.plans)
    if (!plan.likeTable.empty() && done.count(plan.likeTable)) sources.insert(plan.likeTable);
  std::vector<Row*> fresh;
  std::vector<Rect> taken = table.clear;
  // What the visit's flames and sprays burn on, as kept-clear boxes.
  if (effectAreas) {
    std::vector<EffectScript> scripts = table.scripts;
    for (const std::string& name : table.effectsOf)
      scripts.insert(scripts.end(), all.at(name)->scripts.begin(), all.at(name)->scripts.end());
    for (const EffectScript& effect : scripts)
      for (const EffectBox& box : effectAreas(effect.script, effect.x, effect.y))
        if (box.w > 0 && box.h > 0) taken.push_back(Rect{box.x, box.y, box.w, box.h, kClearWeight});
  }
  // Where the visits that share these places keep rows of their own; a row
  // such a visit copies from here also keeps clear of what it copies from
  // the visits placed before this one.
  std::map<int, std::vector<Rect>> alsoClear;  // by row index
  for (const std::string& name : table.clearOf) {
    const Table& other = *all.at(name);
    std::vector<Rect> copiedElsewhere;
    for (const Row& theirs : other.rows) {
      const auto plan = other.plans.find(theirs.index);
      if (IsKept(other, theirs)) {
        if (const std::optional<Rect> rect = Occupied(theirs)) taken.push_back(*rect);
      } else if (IsCopy(plan->second) && plan->second.likeTable != table.name && done.count(plan->second.likeTable)) {
        if (const Row* source = SourceOf(theirs, plan->second, *done.at(plan->second.likeTable)))
          if (const std::optional<Rect> rect = Occupied(*source)) copiedElsewhere.push_back(*rect);
      }
    }
    for (const auto& [index, plan] : other.plans)
      if (IsCopy(plan) && plan.likeTable == table.name)
        alsoClear[index].insert(alsoClear[index].end(), copiedElsewhere.begin(), copiedElsewhere.end());
  }
  for (Row& row : table.rows) {
    const auto plan = table.plans.find(row.index);
    if (plan != table.plans.end() && plan->second.how == How::kFresh) {
      fresh.push_back(&row);
    } else if (const std::optional<Rect> rect = Occupied(row)) {
      taken.push_back(*rect);
    }
  }
  // The seed decides which row goes first; a fixed engine and our own
  // shuffle keep that the same on every machine.
  std::mt19937 random(table.seed);
  int crowded = 0;
  for (size_t i = fresh.size(); i > 1; --i) std::swap(fresh[i - 1], fresh[random() % i]);
  for (Row* row : fresh) {
    // A row placed anew moves: it takes no place where a visit this one
    // copies from has the same row or picture.
    std::vector<std::pair<int, int>> avoid;
    for (const std::string& from : sources)
      for (const Row& theirs : done.at(from)->rows)
        if (theirs.index == row->index || (IsPlain(theirs) && theirs.picture == row->picture))
          avoid.emplace_back(theirs.x, theirs.y);
    std::vector<Rect> clearHere = taken;
    const auto also = alsoClear.find(row->index);
    if (also != alsoClear.end()) clearHere.insert(clearHere.end(), also->second.begin(), also->second.end());
    crowded += PlaceOne(*row, clearHere, table, avoid) >= kClearWeight;
    if (const std::optional<Rect> rect = Occupied(*row)) taken.push_back(*rect);
  }
  return crowded;
}

}  // namespace

bool PlaceTables(std::vector<TableText>& files, std::string& errorText, const SizeOf& sizeOf,
                 std::string* warnings, const EffectAreaOf& effectAreas) {
  Errors errors;
  std::vector<Table> tables(files.size());
  bool ok = true;
  for (size_t i = 0; i < files.size(); ++i) ok = ReadTable(files[i], tables[i], errors) && ok;
  if (!ok) {
    errorText = errors.text;
    return false;
  }
  std::set<std::string> objectPictures;
  for (const Table& table : tables)
    for (const Row& row : table.rows)
      if (row.kind == kItem) objectPictures.insert(row.picture);
  for (Table& table : tables)
    for (Row& row : table.rows) {
      const Size size = SizeOfRow(row, objectPictures, sizeOf);
      row.w = size.w;
      row.h = size.h;
    }

  std::map<std::string, Table*> done, all;
  for (Table& table : tables) all[table.name] = &table;
  for (Table& table : tables) {
    for (const std::string& name : table.clearOf)
      if (!all.count(name)) {
        errors.Add(table.file->path, 1, "@clearof names " + name + ", which is no table given");
        ok = false;
      }
    for (const std::string& name : table.effectsOf)
      if (!all.count(name) || !all.at(name)->effectTable) {
        errors.Add(table.file->path, table.effectsLine, "@effects names " + name + ", which is no effect table given");
        ok = false;
      }
  }
  for (Table& table : tables) {
    for (const auto& [index, plan] : table.plans)
      if ((plan.how == How::kLike || plan.how == How::kSamePicture) && !done.count(plan.likeTable)) {
        const auto row = std::find_if(table.rows.begin(), table.rows.end(), [&](const Row& r) { return r.index == index; });
        errors.Add(table.file->path, row->line, "row " + std::to_string(index) + " is like " + plan.likeTable +
                                                    ", which is no table given before this one");
        ok = false;
        break;
      }
    if (ok && table.place) {
      const int crowded = Place(table, done, all, effectAreas);
      if (crowded && warnings)
        *warnings += table.file->path + ": " + std::to_string(crowded) +
                     " placed rows overlap others; smaller pictures or another seed may leave them clear\n";
    }
    done[table.name] = &table;
  }
  if (!ok) {
    errorText = errors.text;
    return false;
  }
  // Write the positions back, last cell first so that offsets stay right.
  for (Table& table : tables) {
    if (!table.place) continue;
    std::string& text = table.file->text;
    for (auto row = table.rows.rbegin(); row != table.rows.rend(); ++row) {
      if (!table.plans.count(row->index)) continue;
      text.replace(row->pos.begin, row->pos.end - row->pos.begin, std::to_string(row->x) + " " + std::to_string(row->y));
    }
  }
  return true;
}

}  // namespace placement
