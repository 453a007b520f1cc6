#pragma once
// The content manifest: every name the game's tables and shell can open, with
// what each needs, built from the compiled tables through the naming rules of
// game/content/names/contentnames.h (the rules the screens use themselves).
//
// Adding names: a table or screen that opens content gets a source function
// in manifestsources.cpp that walks its rows and calls the builder, and one
// line in GetManifestSources(). The exporter (tools/content) writes the
// result, the content tool makes the files, and the content check fails on
// anything missing, so new names are covered as soon as they are listed.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/content/names/assetneed.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"

// The game area pictures are placed in.
inline constexpr int32_t kGameAreaWidth = 800;
inline constexpr int32_t kGameAreaHeight = 600;

// The room a picture whose top-left corner lies at pos has before the right
// and bottom edges of the game area; no bound for a position outside it.
AssetSize RoomInGameArea(TPoint pos);
// The same in a hidden-object scene, whose bottom strip covers the game area
// from kSceneStripTop down.
AssetSize RoomInScene(TPoint pos);
// The tighter of two bounds (an unset bound is none).
AssetSize TighterBound(const AssetSize& a, const AssetSize& b);
// The last path component without its extension ("graphics/a/b_c.png" -> "b_c").
std::string BaseName(std::string_view path);

class ManifestBuilder {
 public:
  // A picture drawn in a look, with the label it shows; size when the game
  // relies on one, max when the picture must stay within some room.
  void Picture(const std::string& name, const std::string& look, const std::string& label, const std::string& from,
               AssetSize size = {}, AssetSize max = {});
  // The picture stands for a string-table label on the screen (a findable
  // object for its word on the find list): it shows that label's text. The
  // first caption given for a picture holds.
  void Caption(const std::string& picture, const std::string& key, const std::string& from);
  // A picture listed before is drawn in this colour ("r,g,b") and carries
  // the sign (may be empty): a carried item and the place it is used on
  // share them.
  void Mark(const std::string& picture, const std::string& fill, const std::string& sign, const std::string& from);
  // The other faces, the mask and the silhouette follow a picture's size.
  void Variant(const std::string& picture, std::string_view ending, const std::string& from);
  void Mask(const std::string& picture, const std::string& from);
  void Shape(const std::string& picture, const std::string& from);
  void Big(const std::string& picture, const std::string& from);
  // A picture with the faces and mask a screen makes of an element row.
  void Pictures(const ElementPictures& pictures, const std::string& look, const std::string& label,
                const std::string& from, AssetSize size = {}, AssetSize max = {});
  // Sounds, music, animations, effects, scripts, fonts, data files, labels.
  void Add(AssetKind kind, const std::string& name, const std::string& from);
  // A label whose text tells the player what to do: a help page's body, a
  // tutorial step.
  void Instructions(const std::string& label, const std::string& from);
  // A need written out in full (a layout description's line).
  void Need(AssetNeed need) { Merge(std::move(need)); }
  // A source that cannot name its content reports why; the export fails.
  void Fail(const std::string& message) { mErrors.push_back(message); }

  // A name listed again, or another name of the same file, merges with its
  // first listing: the tighter bound
  // holds, and two different sizes, looks or kinds for one name are errors.
  const std::vector<AssetNeed>& Needs() const { return mNeeds; }
  const std::vector<std::string>& Errors() const { return mErrors; }

 private:
  void Merge(AssetNeed need);

  std::vector<AssetNeed> mNeeds;
  std::unordered_map<std::string, size_t> mIndex;  // file (or label) -> its need
  std::vector<std::string> mErrors;
};

// What the shell and each table open, and every source in one list.
struct ManifestSource {
  const char* name;
  void (*add)(ManifestBuilder& builder);
};
std::vector<ManifestSource> GetManifestSources();

// One stage's names: its screen script, music, dialogs, portrait and the
// rows of its element, effect and ambient tables. Public for the tests.
void AddStageNames(ManifestBuilder& builder, const StageRecord& stage, int index);

// Runs every source; false with the sources' reasons when one failed.
bool BuildManifest(std::vector<AssetNeed>& needs, std::vector<std::string>& errors);
