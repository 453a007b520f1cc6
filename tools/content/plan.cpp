/*
 * Turns the manifest's needs and the descriptions into jobs that write files when their make
 * function is called. MakePlan plans animations, then pictures, then sounds, and at the end
 * refuses a plan in which two jobs write one file. A picture and the files that follow it become
 * one Family, resolved by FamilyOf and copied into its job. MakeFamily later draws that Family
 * through DrawFace, which adds the sign and the clear box around DrawShape's choice of drawing
 * routine. Each job's recipe is a hash of the texts that decide its files.
 */
#include "plan.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "jigsawpicture.h"
#include "mosaicpicture.h"
#include "pathtilepicture.h"
#include "picture.h"
#include "ringpicture.h"
#include "signmark.h"
#include "twinpicture.h"

namespace content {
namespace {

// Names a need in an error message, with where it came from in brackets when that is known.
std::string Where(const AssetNeed& need) { return need.from.empty() ? need.name : need.name + " (" + need.from + ")"; }

// Serves messages and also the recipe text of pictures, so another format here changes the recipe
// of every picture.
std::string SizeText(const AssetSize& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// The look of findable objects and carried items.
constexpr std::string_view kObjectLook = "object";

// "label=none": a picture that carries no label, such as a page a screen
// writes its own text on; the same word as a look's "label=none".
constexpr std::string_view kNoLabel = "none";

// One picture with the files that follow it.
struct Family {
  // A copy of the need, its label emptied when the manifest says "none".
  AssetNeed picture;
  // A copy, because a marked picture replaces the fill with its own.
  Look look;
  // The size at scale 1; the large copy multiplies it while drawing.
  AssetSize size;
  uint32_t silhouette = 0;
  // An inlay board or piece is drawn from its description (inlays.h).
  std::optional<InlayBoard> board;
  // FamilyOf sets a board or a piece, not both; a name found as a board is not looked up as a
  // piece.
  std::optional<InlayPiece> piece;
  struct Face {
    AssetNeed need;
    VariantLook variant;  // variants only
  };
  // Filled by PlanPictures alone; DrawNeed leaves it empty, since it draws just the picture
  // itself.
  std::vector<Face> faces;
};

// Picks the drawing routine for the family. The inlay tests come first because a board or piece
// overrides its look's shape, but only at scale 1; at scale 2 they fall through to the tests on
// the look's shape.
Image DrawShape(const Family& family, LabelFont& font, const VariantLook* variant, int scale) {
  const AssetNeed& picture = family.picture;
  const int width = family.size.width * scale, height = family.size.height * scale;
  // Empty for shapes that show no words, which is why the scene case below hands over the label
  // itself.
  const std::string words = DrawnWords(family.look, picture);
  // A large copy of an inlay piece or board is its look at twice the size.
  if (family.board && scale == 1) return DrawInlayBoard(*family.board, family.look, variant);
  if (family.piece && scale == 1) return DrawInlayPiece(*family.piece, variant);
  // The inner radius is in picture pixels, so it has to grow with the scale or the large copy
  // would have a thinner hole than its picture.
  if (family.look.shape == Shape::kRing)
    return DrawRingPicture(family.look, picture.name, width, height, picture.inner * scale, variant);
  if (family.look.shape == Shape::kPathStraight || family.look.shape == Shape::kPathTurn)
    return DrawPathTilePicture(family.look, picture.name, width, height, font, variant);
  if (family.look.shape == Shape::kTwin)
    return DrawTwinPicture(family.look, picture.name, words, width, height, font, variant);
  if (family.look.shape == Shape::kJigsaw)
    return DrawJigsawPicture(family.look, picture.name, words, width, height, font, variant);
  if (family.look.shape == Shape::kMosaic)
    return DrawMosaicPicture(family.look, picture.name, words, width, height, font, variant);
  // A scene is chosen by its label, so that pictures of one label show one scene.
  if (family.look.shape == Shape::kScene)
    return DrawPicture(family.look, picture.name, picture.label, width, height, font, variant);
  return DrawPicture(family.look, picture.name, words, width, height, font, variant);
}

// The family of a picture need: its look, size and inlay description; false
// with the reason.
bool FamilyOf(const AssetNeed& need, const Descriptions& descriptions, Family& family, std::string& error) {
  // The label is cleared in the copy only; the caller's need keeps its "none", and the recipe is
  // formatted from that need.
  family.picture = need;
  if (family.picture.label == kNoLabel) family.picture.label.clear();
  auto look = descriptions.looks.looks.find(need.look);
  if (look == descriptions.looks.looks.end()) {
    error = Where(need) + ": the looks describe no \"" + need.look + "\"";
    return false;
  }
  // Only now is the look known to exist, and the copy may be changed without touching the
  // descriptions.
  family.look = look->second;
  // A marked picture is drawn in its mark's colour.
  if (uint32_t fill = 0; !need.fill.empty() && ParseFill(need.fill, fill)) {
    // The automatic fill must go off as well, or the name's own hue would be used in place of the
    // mark's colour. A fill that ParseFill refuses leaves the look as it was.
    family.look.autoFill = false;
    family.look.fill = fill;
  }
  // Needs the look for its default size. An inlay description found below replaces this size, room
  // limit included.
  family.size = PictureSize(need, family.look);
  family.silhouette = descriptions.looks.silhouette;
  if (const InlayBoard* board = descriptions.inlays.FindBoard(need.name)) {
    family.board = *board;
    family.size = {board->width, board->height};
  } else if (const InlayPiece* piece = descriptions.inlays.FindPiece(need.name)) {
    family.piece = *piece;
    family.size = {piece->width, piece->height};
  }
  return true;
}

// A picture with a box its screen draws over: the shape as large as keeps
// out of the box, in the corner farthest from it, the rest clear.
std::optional<Image> DrawClearOf(const Family& family, LabelFont& font, const VariantLook* variant, int scale);

// Every face carries the picture's sign, where it hides least of the label.
Image DrawFace(const Family& family, LabelFont& font, const VariantLook* variant, int scale = 1) {
  // The shrunken shape comes back with its sign already on it, so it is returned as it is. When no
  // size keeps out of the box, the picture is drawn at full size as if it had none.
  if (family.picture.clear.IsSet())
    if (std::optional<Image> image = DrawClearOf(family, font, variant, scale)) return *image;
  Image image = DrawShape(family, font, variant, scale);
  if (family.picture.sign.empty()) return image;
  // The label's ink: the picture with its words' box marked apart.
  Image other = image;
  // Flipping the lowest bit makes every pixel of the label's box differ from the image while the
  // rest stays equal, so DrawSign can tell the two apart by comparing. The box is cut to the
  // picture, since a label may reach past its edges. At size 0 or -1 there are no words to mark.
  if (image.labelSize > 0)
    for (int y = std::max(0, image.labelTop); y < std::min(image.height, image.labelTop + image.labelHeight); ++y)
      for (int x = std::max(0, image.labelLeft); x < std::min(image.width, image.labelLeft + image.labelWidth); ++x)
        other.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] ^= 1u;
  DrawSign(image, other, family.picture.sign, font);
  return image;
}

// Tries widths from one below the full width down to 4 and takes the first that fits, which is the
// largest. Gives nothing when none fits, as for a picture 4 pixels wide or less.
std::optional<Image> DrawClearOf(const Family& family, LabelFont& font, const VariantLook* variant, int scale) {
  const AssetBox& box = family.picture.clear;
  const int width = family.size.width, height = family.size.height;
  // The shape goes to the side away from the box's middle. In a picture 100 wide, a box at x 10
  // and 20 wide gives 40 < 100, so the shape sits at the right. A box exactly in the middle sends
  // it to the left and top.
  const bool right = 2 * box.x + box.width < width, bottom = 2 * box.y + box.height < height;
  const Shape shape = ShapeFor(family.look, family.picture.name);
  for (int w = width - 1; w >= 4; --w) {
    // Height follows width in proportion: a 100x50 picture tried at width 60 is 30 high, and at
    // the right its left edge is then 40. Very flat pictures keep at least one row.
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * w / width)));
    const int left = right ? width - w : 0, top = bottom ? height - h : 0;
    bool clear = true;
    // Walks only the overlap of the box and the tried rectangle, and asks about the shape's real
    // outline there. A box may therefore lie in a corner that an ellipse leaves empty.
    for (int y = std::max(box.y, top); clear && y < std::min(box.y + box.height, top + h); ++y)
      for (int x = std::max(box.x, left); clear && x < std::min(box.x + box.width, left + w); ++x)
        clear = !ShapeCovers(shape, x - left, y - top, w, h);
    if (!clear) continue;
    Family inner = family;
    // Without this, DrawFace would come straight back here and shrink the shape again; with it the
    // recursion ends after one level.
    inner.picture.clear = {};
    inner.size = {w, h};
    const Image part = DrawFace(inner, font, variant, scale);
    // Copies the label's size, words, colour and turn along with the pixels; the lines below
    // replace only what changes when the part is placed in the full picture.
    Image image = part;
    image.width = width * scale;
    image.height = height * scale;
    // The label's box must move with the shape, in scaled pixels, or it would point at the wrong
    // place in the full picture.
    image.labelLeft += left * scale;
    image.labelTop += top * scale;
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
    // Both limits are checked because the part's size comes from its drawing routine and need not
    // be exactly w by h times the scale.
    for (int y = 0; y < part.height && top * scale + y < image.height; ++y)
      for (int x = 0; x < part.width && left * scale + x < image.width; ++x)
        image.pixels[static_cast<size_t>(top * scale + y) * static_cast<size_t>(image.width) +
                     static_cast<size_t>(left * scale + x)] = part.At(x, y);
    return image;
  }
  return std::nullopt;
}

// Checks the label, then writes the picture and its faces. Both label checks come before the first
// write, so a refused picture leaves no new file. A write that fails later stops the job, with the
// files before it already written.
bool MakeFamily(const Family& family, const std::string& root, LabelFont& font, std::string& error) {
  const AssetNeed& picture = family.picture;
  const Image base = DrawFace(family, font, nullptr);
  // A picture that stands for a string-table label shows its word, as large
  // as a player can read it.
  if (picture.look == kObjectLook && !picture.caption.empty() &&
      base.labelSize >= 0 && base.labelSize < kSmallestCaptionSize) {
    // Say how wide it would have to be at its height, to help whoever sizes it.
    std::string wider;
    // Redraws at widths growing by 2 until the word is large enough or four times the width is
    // reached: a picture 40 wide is tried at 42, 44 and so on to 160. If none helps, the message
    // goes out without a hint.
    for (Family larger = family; larger.size.width < 4 * family.size.width;) {
      larger.size.width += 2;
      if (DrawFace(larger, font, nullptr).labelSize >= kSmallestCaptionSize) {
        wider = " (it fits from " + SizeText(larger.size) + ")";
        break;
      }
    }
    error = "its label \"" + picture.label + "\" does not fit a " + SizeText(family.size) + " picture at " +
            std::to_string(kSmallestCaptionSize) + " pixels" + wider + "; give it more room in its layout or a shorter word";
    return false;
  }
  // A findable object stands upright as the thing it is: its word is turned
  // only where its room leaves no width at which it reads upright.
  if (picture.look == kObjectLook && !picture.caption.empty() && base.labelTurned) {
    // The room is the layout's limit where one is set, else four times the present width.
    const int room = picture.max.IsSet() ? picture.max.width : 4 * family.size.width;
    // Finds the narrowest width, in steps of 2, at which the word is both upright and large
    // enough. Finding one is an error; finding none lets the turned label stand.
    for (Family wider = family; wider.size.width + 2 <= room;) {
      wider.size.width += 2;
      const Image upright = DrawFace(wider, font, nullptr);
      if (upright.labelSize >= kSmallestCaptionSize && !upright.labelTurned) {
        error = "its label \"" + picture.label + "\" lies on its side in a " + SizeText(family.size) +
                " picture; it stands upright from " + SizeText(wider.size) + ", which its room allows; give it that size in its layout";
        return false;
      }
    }
  }
  if (!WritePicture(root + "/" + AssetFile(picture), base, error)) return false;
  for (const Family::Face& face : family.faces) {
    const std::string path = root + "/" + AssetFile(face.need);
    bool ok = true;
    switch (face.need.kind) {
      case AssetKind::kVariant:
        // Goes through the whole of DrawFace again, so a variant keeps the sign, the label and the
        // room left for the box.
        ok = WritePicture(path, DrawFace(family, font, &face.variant), error);
        break;
      case AssetKind::kMask: {
        // A board's mask is its recesses, not its whole plate.
        const std::vector<uint8_t> mask = family.board ? InlayBoardMask(*family.board) : MaskOf(base);
        // The mask is written as bare bytes, with no header to tell its width; a reader must know
        // the picture's size.
        ok = WriteBytes(path, mask.data(), mask.size(), error);
        break;
      }
      case AssetKind::kShape:
        // Made from the base already drawn, so its outline matches the picture exactly.
        ok = WritePicture(path, Silhouette(base, family.silhouette), error);
        break;
      case AssetKind::kBig: {
        ok = WritePicture(path, DrawFace(family, font, nullptr, 2), error);
        break;
      }
      default:
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// made: files other jobs make already (an animation's frame strip, which a
// screen may show as a picture of its own).
bool PlanPictures(const std::vector<AssetNeed>& needs, const Descriptions& descriptions,
                  const std::set<std::string>& made, std::vector<Job>& jobs, std::string& error) {
  // Points into needs, which must stay unchanged until planning ends.
  std::map<std::string, std::vector<const AssetNeed*>> followers;
  std::set<std::string> pictures;
  // By file: a picture may be named with or without its extension.
  for (const AssetNeed& need : needs) {
    // All needs are gathered before any job is planned, because a face may stand before its
    // picture in the manifest.
    if (need.kind == AssetKind::kPicture) pictures.insert(AssetFile(need));
    if (IsPictureKind(need.kind) && need.kind != AssetKind::kPicture)
      followers[PictureFileOf(need.of)].push_back(&need);
  }
  for (const auto& [file, list] : followers)
    if (!pictures.count(file)) {
      error = Where(*list.front()) + ": its picture " + list.front()->of + " is not in the manifest";
      return false;
    }

  for (const AssetNeed& need : needs) {
    if (need.kind != AssetKind::kPicture) continue;
    // A strip without faces is left to its animation. One with faces still gets a job here, and
    // MakePlan then reports the file as made twice.
    if (made.count(AssetFile(need)) && !followers.count(AssetFile(need))) continue;
    Family family;
    if (!FamilyOf(need, descriptions, family, error)) return false;
    std::string inlayLines;
    if (family.board) inlayLines = family.board->lines;
    if (family.piece) inlayLines = family.piece->line + "\n";
    // Anything that changes how the picture looks has to be part of this text. The resolved size
    // is added because it may come from the look or an inlay rather than from the need.
    std::string recipe = descriptions.looks.commonLines + family.look.line + "\n" + FormatNeed(need) + " " +
                         SizeText(family.size) + "\n" + inlayLines;
    Job job;
    job.what = need.name;
    job.outputs.push_back(AssetFile(need));
    for (const AssetNeed* follower : followers[AssetFile(need)]) {
      Family::Face face{*follower, {}};
      if (follower->kind == AssetKind::kVariant) {
        const auto& variants = descriptions.looks.variants;
        // A variant written for this look wins over the general one: state "down" in look "button"
        // tries "down@button" first, then "down".
        auto variant = variants.find(follower->state + "@" + family.look.name);
        if (variant == variants.end()) variant = variants.find(follower->state);
        if (variant == variants.end()) {
          error = Where(*follower) + ": the looks describe no variant \"" + follower->state + "\"";
          return false;
        }
        face.variant = variant->second;
        recipe += variant->second.line + "\n";
      }
      const std::string file = AssetFile(*follower);
      // A face listed twice is drawn and written once; left in, it would make MakePlan refuse the
      // plan.
      if (std::find(job.outputs.begin(), job.outputs.end(), file) != job.outputs.end()) continue;
      job.outputs.push_back(file);
      recipe += FormatNeed(*follower) + "\n";
      family.faces.push_back(face);
    }
    job.recipe = TextHash(recipe);
    // The family is captured by value, since the job runs after this function's locals are gone.
    job.make = [family](const std::string& root, LabelFont& font, std::string& why) {
      return MakeFamily(family, root, font, why);
    };
    jobs.push_back(std::move(job));
  }
  return true;
}

// Plans one job per sound file, whether the manifest, the descriptions or both name it.
void PlanSounds(const std::vector<AssetNeed>& needs, const Descriptions& descriptions, std::vector<Job>& jobs) {
  std::map<std::string, bool> files;  // file -> is music
  for (const AssetNeed& need : needs)
    if (need.kind == AssetKind::kSound || need.kind == AssetKind::kMusic)
      files.emplace(AssetFile(need), need.kind == AssetKind::kMusic);
  // emplace keeps an entry that is there already, so a described file the manifest lists as music
  // stays music.
  for (const auto& [file, spec] : descriptions.sounds) files.emplace(file, false);

  for (const auto& [file, music] : files) {
    auto described = descriptions.sounds.find(file);
    const soundgen::SoundSpec spec = described != descriptions.sounds.end() ? described->second : DefaultSound(file, music);
    auto line = descriptions.soundLines.find(file);
    // A default sound depends on its file name and kind alone, so those two make up its recipe.
    const std::string recipe =
        line != descriptions.soundLines.end() ? line->second : std::string(music ? "tune " : "sound ") + file;
    Job job;
    job.what = file;
    job.outputs = {file};
    job.recipe = TextHash(recipe);
    job.make = [spec](const std::string& root, LabelFont&, std::string& error) {
      // Writes to the path inside the spec, which must equal the map's key for the job's outputs
      // to be true.
      return soundgen::WriteSound(spec, root + "/" + spec.file, error);
    };
    jobs.push_back(std::move(job));
  }
}

void PlanAnimations(const std::vector<AssetNeed>& needs, const Descriptions& descriptions, std::vector<Job>& jobs) {
  std::set<std::string> names;  // without extension
  for (const AssetNeed& need : needs)
    if (need.kind == AssetKind::kAnimation) {
      // The extension is dropped so that a manifest file and a description of the same animation
      // meet as one name: "fx/glow.xml" becomes "fx/glow", made as "fx/glow.xml" and
      // "fx/glow_strip.png".
      std::filesystem::path file(AssetFile(need));
      names.insert(file.replace_extension().generic_string());
    }
  for (const auto& [name, text] : descriptions.animations) names.insert(name);

  for (const std::string& name : names) {
    auto described = descriptions.animations.find(name);
    const bool hasText = described != descriptions.animations.end();
    const animgen::Spec spec = hasText ? described->second.spec : DefaultAnimation(name);
    Job job;
    job.what = name + ".xml";
    job.outputs = {name + ".xml", name + "_strip.png"};
    job.recipe = TextHash(hasText ? described->second.text : "default animation " + name);
    const std::filesystem::path path(name);
    const std::string folder = path.parent_path().generic_string(), base = path.filename().string();
    job.make = [spec, folder, base](const std::string& root, LabelFont&, std::string& error) {
      const std::string target = folder.empty() ? root : root + "/" + folder;
      std::error_code ignored;
      // An error here is not reported; the job's result is whatever Generate returns.
      std::filesystem::create_directories(target, ignored);
      return animgen::Generate(spec, target, base, error);
    };
    jobs.push_back(std::move(job));
  }
}

}  // namespace

std::string DrawnWords(const Look& look, const AssetNeed& picture) {
  // Tests for "none" itself, because callers may pass a need straight from the manifest, not yet
  // cleaned by FamilyOf.
  if (!look.drawsLabel || !ShapeShowsWords(look.shape) || picture.label == kNoLabel) return {};
  return picture.label;
}

bool DrawNeed(const AssetNeed& picture, const Descriptions& descriptions, LabelFont& font, Image& image,
              std::string& error) {
  Family family;
  if (!FamilyOf(picture, descriptions, family, error)) return false;
  // Makes none of MakeFamily's label checks, so a picture can be drawn here that a run would
  // refuse.
  image = DrawFace(family, font, nullptr);
  return true;
}

AssetSize PictureSize(const AssetNeed& picture, const Look& look) {
  AssetSize size = picture.size.IsSet() ? picture.size : AssetSize{look.width, look.height};
  if (picture.max.IsSet()) {
    // Each side is cut on its own, so proportions may change: 120x40 in a room of 100x60 becomes
    // 100x40.
    size.width = std::min(size.width, picture.max.width);
    size.height = std::min(size.height, picture.max.height);
  }
  return size;
}

bool MakePlan(const std::vector<AssetNeed>& needs, const Descriptions& descriptions, std::vector<Job>& jobs,
              std::string& error) {
  jobs.clear();
  std::vector<Job> animations;
  // Planned first because PlanPictures must know the strips, yet appended last, so the order is
  // pictures, sounds, animations.
  PlanAnimations(needs, descriptions, animations);
  std::set<std::string> made;
  // Must be read before the animation jobs are moved into the plan below.
  for (const Job& job : animations) made.insert(job.outputs.begin(), job.outputs.end());
  if (!PlanPictures(needs, descriptions, made, jobs, error)) return false;
  PlanSounds(needs, descriptions, jobs);
  for (Job& job : animations) jobs.push_back(std::move(job));
  // Holds pointers to the jobs' names, so jobs must not grow or be reordered while this map is in
  // use.
  std::map<std::string, const std::string*> makers;
  for (const Job& job : jobs)
    for (const std::string& output : job.outputs) {
      auto [found, added] = makers.emplace(output, &job.what);
      if (!added) {
        error = output + " would be made twice: for " + *found->second + " and for " + job.what;
        return false;
      }
    }
  return true;
}

}  // namespace content
