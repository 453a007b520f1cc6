#pragma once
// One line of the content manifest: a name the game can open and what it
// needs. The manifest exporter writes these lines, the content generator makes
// files from them and the content check opens every name through the file
// layer. The text form, one need per line ("#" starts a comment):
//
//   <kind> <name> [key=value ...]
//
// Values holding blanks, quotes or backslashes are quoted ("a \"b\" c").
// Keys: look, label, caption, of, state, size=<w>x<h>, max=<w>x<h>,
// inner=<pixels>, fill=<r>,<g>,<b>, sign, clear=<x>,<y>,<w>,<h>, text, from. A picture's "label=none" draws no label (a page
// a screen writes its own text on); its "caption" names the string-table label
// whose text the screen shows for it (a findable object's word on the find
// list), and the exporter makes that text its label. A label's "text=instructions" marks a text that tells the
// player what to do (a help page, a tutorial step): the content check wants
// more than a stand-in such as "Tutorial hint 2." there. A picture's "fill"
// is the colour it is drawn in, whatever its look's, and its "sign" a short
// mark (a number) drawn in its corner: a carried item and the place it is
// used on share both, so that a player sees which goes where; a place that
// takes its items one after the other carries theirs, separated by commas,
// one at each of its levels from the top. Its "clear" is
// a box of it that its screen draws over (the map's count beside a
// location): the shape keeps out of it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class AssetKind {
  kPicture,    // a picture drawn in a look (background, button, object, ...)
  kVariant,    // another face of a picture (of, state): same size and outline
  kMask,       // the click mask of a picture (of): one byte per pixel
  kShape,      // the silhouette of a picture (of): same size and outline
  kBig,        // the large copy of a picture (of)
  kSound,      // a sound effect
  kMusic,      // a tune
  kAnimation,  // an animation description and its frame strip
  kEffect,     // a particle effect script
  kScript,     // a screen script, written by hand in data/scripts/
  kFont,       // a vector font, converted at build time
  kData,       // another hand-written file of the data folder
  kLabel,      // a string-table label: a row of data/strings.xml
};

const char* AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);

// The largest side a size in the manifest may give.
inline constexpr int32_t kMaxAssetSide = 4096;

struct AssetSize {
  int32_t width = 0, height = 0;
  bool IsSet() const { return width > 0 && height > 0; }
  bool operator==(const AssetSize&) const = default;
};

// A box within a picture: left, top, width, height.
struct AssetBox {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool IsSet() const { return width > 0 && height > 0; }
  bool operator==(const AssetBox&) const = default;
};

struct AssetNeed {
  AssetKind kind = AssetKind::kPicture;
  std::string name;   // as the game opens it, options included
  std::string look;   // pictures: the look they are drawn in
  std::string label;  // pictures: the text they show
  std::string caption;  // pictures: the string-table label whose text they show, when they have one
  std::string of;     // variants, masks, shapes, big copies: the picture's name
  std::string state;  // variants: "over", "click", "done", ...
  AssetSize size;     // the size the game relies on, when it relies on one
  AssetSize max;      // the most room the picture has, when bounded
  int32_t inner = 0;  // ring pictures: the radius of the hole in the middle
  std::string fill;   // pictures: "r,g,b", the colour they are drawn in, when it is set
  std::string sign;   // pictures: a short mark drawn in a corner (or several, "3,2,1"), when it is set
  AssetBox clear;     // pictures: a box the shape keeps out of, when it is set
  std::string text;   // labels: "instructions" when the text tells what to do
  std::string from;   // where the name comes from, for messages

  bool operator==(const AssetNeed&) const = default;
};

// Kinds made by the content generator, and pictures of any kind (the picture
// and the files that follow its size and outline).
bool IsGeneratedKind(AssetKind kind);
bool IsPictureKind(AssetKind kind);

// The file of the data folder a name stands for: options ("?...") dropped,
// and a picture name without a picture extension given ".png", the form the
// file layer tries when a name has none.
std::string AssetFile(const AssetNeed& need);
// The file of the picture a face, mask, silhouette or large copy follows.
std::string PictureFileOf(const std::string& picture);
// A name stays inside the data folder: relative, no "." or ".." component, no
// empty component, no backslash (options after "?" are not part of the path).
bool IsDataFolderName(std::string_view name);
// The state word of a picture ending ("_over.png" -> "over").
std::string VariantState(std::string_view ending);

// Whether a fill reads "r,g,b" with each part 0-255; the colour as 0xFFRRGGBB.
bool ParseFill(std::string_view text, uint32_t& colour);
// The longest sign a picture carries, and the most it carries at its levels.
inline constexpr size_t kMaxSignLength = 3;
inline constexpr size_t kMaxSigns = 8;

// The text a label says what to do with (AssetNeed::text).
inline constexpr const char* kInstructionsText = "instructions";

std::string FormatNeed(const AssetNeed& need);
std::string FormatManifest(const std::vector<AssetNeed>& needs);
// false with "line N: reason" in error.
bool ParseNeed(std::string_view line, AssetNeed& need, std::string& error);
bool ParseManifest(std::string_view text, std::vector<AssetNeed>& needs, std::string& error);
