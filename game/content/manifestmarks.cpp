// The marks that pair a carried item with the place it is used on: both are
// drawn in one colour, and where a place has several sockets (or takes its
// items one after the other) each socket and its item carry one number, so
// that nobody has to try every item on every socket.
#include "game/content/manifestmarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <climits>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/names/contentnames.h"
#include "game/content/tables.h"

namespace {

// The colours a picture's name can call for ("ho_galleon_hot_blue_plug").
struct NamedColour {
  const char* word;
  int r, g, b;
};
// Each light enough for the dark words drawn on it.
constexpr NamedColour kNamedColours[] = {
    {"blue", 90, 140, 240},   {"red", 230, 80, 80},     {"yellow", 235, 205, 45}, {"green", 70, 180, 70},
    {"white", 240, 240, 232}, {"brown", 170, 120, 70},  {"orange", 240, 140, 30}, {"purple", 180, 120, 220},
    {"pink", 235, 130, 180},  {"golden", 218, 172, 40}, {"gold", 218, 172, 40},   {"silver", 186, 192, 204},
};

std::string FillText(int r, int g, int b) {
  return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

// The colour word among the parts of a picture's file name, or empty.
std::string ColourOfName(std::string_view picture) {
  const size_t slash = picture.rfind('/');
  std::string_view base = slash == std::string_view::npos ? picture : picture.substr(slash + 1);
  while (!base.empty()) {
    const size_t end = std::min(base.find('_'), base.size());
    const std::string_view part = base.substr(0, end);
    for (const NamedColour& colour : kNamedColours)
      if (part == colour.word) return FillText(colour.r, colour.g, colour.b);
    base.remove_prefix(std::min(end + 1, base.size()));
  }
  return {};
}

// A clear colour of the hue (degrees), light enough for dark words on it.
std::string HueFill(double hue) {
  const double s = 0.5, v = 0.95, c = v * s;
  const double x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue / 60.0) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto byte = [m](double part) { return static_cast<int>(std::lround((part + m) * 255)); };
  return FillText(byte(r), byte(g), byte(b));
}

uint32_t NameHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

bool IsItem(int32_t code) {
  return code >= 0 && code < static_cast<int32_t>(std::size(gInventoryItems)) && *gInventoryItems[code].itemId &&
         *gInventoryItems[code].picture;
}

// One socket of a place that takes items: the pictures it shows (one, or
// several that replace each other on one spot and take the same items), the
// rows drawn in them and the items it takes, in the order the story uses them.
struct Socket {
  std::vector<std::string> pictures;
  std::vector<const SceneElement*> rows;
  std::vector<int32_t> items;
  bool interchangeable = false;  // any of its items fits any of its rows
  std::string fill, sign;
  std::vector<std::string> itemSigns;  // by item, where the items are told apart
};

// The hotspots of one name in one visit.
struct Place {
  std::string name;
  std::vector<Socket> sockets;
};

// Rows in the order the player uses them: those shown at the start first,
// then the hidden ones from the last back, as a stack of them opens one
// after the other (a statue built level by level).
std::vector<const SceneElement*> InOrderOfUse(std::vector<const SceneElement*> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const SceneElement* a, const SceneElement* b) {
    if (a->visibleAtStart != b->visibleAtStart) return a->visibleAtStart > b->visibleAtStart;
    return a->visibleAtStart ? a->id < b->id : a->id > b->id;
  });
  return rows;
}

void AddItem(Socket& socket, int32_t item) {
  if (IsItem(item) && std::find(socket.items.begin(), socket.items.end(), item) == socket.items.end())
    socket.items.push_back(item);
}

std::vector<Place> PlacesOf(std::span<const SceneElement> rows, int32_t stageKind) {
  std::vector<Place> places;
  for (const SceneElement& row : rows) {
    if (row.kind != kElemHotspot || !IsItem(row.code)) continue;
    auto place = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.name == row.name; });
    if (place == places.end()) place = places.insert(places.end(), Place{row.name, {}});
    const std::string picture = GetSceneRowFiles(row, stageKind).picture;
    auto socket = std::find_if(place->sockets.begin(), place->sockets.end(),
                               [&](const Socket& s) { return s.pictures.front() == picture; });
    if (socket == place->sockets.end()) {
      Socket fresh;
      fresh.pictures = {picture};
      socket = place->sockets.insert(place->sockets.end(), fresh);
    }
    socket->rows.push_back(&row);
  }
  for (Place& place : places)
    for (Socket& socket : place.sockets) {
      std::set<int32_t> codes;
      for (const SceneElement* row : InOrderOfUse(socket.rows)) {
        codes.insert(row->code);
        AddItem(socket, row->code);
        if (row->subCode == -1) continue;
        socket.interchangeable = true;
        for (size_t i = 0; i < std::size(gInventoryItems); ++i)
          if (gInventoryItems[i].group == row->subCode) AddItem(socket, static_cast<int32_t>(i));
      }
      socket.interchangeable = socket.interchangeable || codes.size() == 1;
    }
  // Pictures of one place that take the same items are one socket in its
  // states (a pair of scales empty and with one weight).
  for (Place& place : places) {
    std::vector<Socket> merged;
    for (Socket& socket : place.sockets) {
      std::vector<int32_t> items = socket.items;
      std::sort(items.begin(), items.end());
      auto same = std::find_if(merged.begin(), merged.end(), [&](const Socket& other) {
        std::vector<int32_t> theirs = other.items;
        std::sort(theirs.begin(), theirs.end());
        return theirs == items;
      });
      if (same == merged.end()) {
        merged.push_back(std::move(socket));
      } else {
        same->pictures.push_back(socket.pictures.front());
        same->rows.insert(same->rows.end(), socket.rows.begin(), socket.rows.end());
        same->interchangeable = same->interchangeable || socket.interchangeable;
      }
    }
    place.sockets = std::move(merged);
  }
  return places;
}

// The row where an item shows set in its place (a statue's piece), or null.
const SceneElement* SetPicture(std::span<const SceneElement> rows, int32_t item) {
  for (const SceneElement& row : rows)
    if (row.kind == kElemPicture && row.code == item) return &row;
  return nullptr;
}

// Colours and numbers for the places of one visit; a socket picture coloured
// in another visit keeps its colour.
void MarkVisit(std::vector<Place>& places, std::span<const SceneElement> rows, const std::string& stageName,
               std::map<std::string, std::string>& fills) {
  std::vector<Socket*> unnamed;
  for (Place& place : places)
    for (Socket& socket : place.sockets) {
      if (const auto kept = fills.find(socket.pictures.front()); kept != fills.end()) {
        socket.fill = kept->second;
        continue;
      }
      for (const std::string& picture : socket.pictures)
        if (socket.fill.empty()) socket.fill = ColourOfName(picture);
      // A socket without a colour of its own takes the one its items name.
      std::set<std::string> named;
      for (int32_t item : socket.items) named.insert(ColourOfName(gInventoryItems[item].picture));
      if (socket.fill.empty() && named.size() == 1) socket.fill = *named.begin();
      if (socket.fill.empty()) unnamed.push_back(&socket);
    }
  // The others spread round the colour wheel, as far apart as they can be.
  const double start = NameHash(stageName) % 360;
  for (size_t i = 0; i < unnamed.size(); ++i)
    unnamed[i]->fill = HueFill(std::fmod(start + 360.0 * static_cast<double>(i) / static_cast<double>(unnamed.size()), 360.0));
  for (Place& place : places) {
    const bool several = place.sockets.size() > 1;
    for (size_t s = 0; s < place.sockets.size(); ++s) {
      Socket& socket = place.sockets[s];
      for (const std::string& picture : socket.pictures) fills.emplace(picture, socket.fill);
      if (several) socket.sign = std::to_string(s + 1);
      // One socket that takes its items one after the other numbers them
      // in that order, and shows every number, each at the level where its
      // item is set (the top first).
      const bool ordered = !several && !socket.interchangeable && socket.items.size() > 1;
      for (size_t i = 0; i < socket.items.size(); ++i)
        socket.itemSigns.push_back(several ? socket.sign : ordered ? std::to_string(i + 1) : std::string());
      if (!ordered) continue;
      std::vector<size_t> levels(socket.items.size());
      for (size_t i = 0; i < levels.size(); ++i) levels[i] = i;
      auto height = [&](size_t i) {
        const SceneElement* set = SetPicture(rows, socket.items[i]);
        return set ? set->pos.y : INT32_MAX;
      };
      std::stable_sort(levels.begin(), levels.end(), [&](size_t a, size_t b) { return height(a) < height(b); });
      for (size_t i : levels) socket.sign += (socket.sign.empty() ? "" : ",") + socket.itemSigns[i];
    }
  }
}

bool IsSceneKind(int32_t kind) { return kind == kStageHOWordList || kind == kStageHOShapes; }

}  // namespace

void AddItemPlaceMarks(ManifestBuilder& b) {
  struct Claim {
    std::string fill, sign, from;
  };
  // By picture: the first claim holds, so a picture that several roles share
  // (a hotspot that a found item replaces) keeps its place's mark.
  std::map<std::string, Claim> claims;
  auto claim = [&](const std::string& picture, const Claim& mark) {
    if (!picture.empty()) claims.emplace(PictureFileOf(picture), mark);
  };
  std::map<std::string, std::string> fills;
  struct Pending {
    const StageRecord* stage;
    std::string from;
    std::vector<Place> places;
  };
  std::vector<Pending> visits;
  for (size_t s = 0; s < std::size(gStageTable); ++s) {
    const StageRecord& stage = gStageTable[s];
    if (!IsSceneKind(stage.kind) || !stage.elements || stage.elementCount <= 0) continue;
    const std::span<const SceneElement> rows(stage.elements, static_cast<size_t>(stage.elementCount));
    Pending visit{&stage, "gStageTable row " + std::to_string(s), PlacesOf(rows, stage.kind)};
    MarkVisit(visit.places, rows, stage.name, fills);
    visits.push_back(std::move(visit));
  }
  // The places first, then what the player carries to them, then the
  // pictures that show the item set in its place and the objects found as it.
  for (const Pending& visit : visits)
    for (const Place& place : visit.places)
      for (const Socket& socket : place.sockets)
        for (const std::string& picture : socket.pictures)
          claim(picture, {socket.fill, socket.sign, "the place " + place.name + " of " + visit.from});
  std::map<int32_t, Claim> itemMarks;
  for (const Pending& visit : visits)
    for (const Place& place : visit.places)
      for (const Socket& socket : place.sockets)
        for (size_t i = 0; i < socket.items.size(); ++i) {
          const int32_t item = socket.items[i];
          const Claim mark{socket.fill, socket.itemSigns[i],
                           "item " + std::to_string(item) + ", used on " + place.name + " of " + visit.from};
          itemMarks.emplace(item, mark);
          claim(GraphicsPicture(gInventoryItems[item].picture), mark);
        }
  for (const Pending& visit : visits)
    for (int32_t r = 0; r < visit.stage->elementCount; ++r) {
      const SceneElement& row = visit.stage->elements[r];
      const auto mark = itemMarks.find(row.code);
      if (row.kind == kElemPicture && mark != itemMarks.end())
        claim(GetSceneRowFiles(row, visit.stage->kind).picture, mark->second);
    }
  for (const Pending& visit : visits)
    for (int32_t r = 0; r < visit.stage->elementCount; ++r) {
      const SceneElement& row = visit.stage->elements[r];
      const auto mark = itemMarks.find(row.code);
      if (row.kind == kElemItem && mark != itemMarks.end())
        claim(GetSceneRowFiles(row, visit.stage->kind).picture, mark->second);
    }
  for (const auto& [file, mark] : claims) b.Mark(file, mark.fill, mark.sign, mark.from);
}
