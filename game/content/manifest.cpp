/*
 * Collects the names of content that a set of source functions list into one vector of needs, and
 * the conflicts between them into a list of messages. The builder's listing methods turn their
 * arguments into a partly filled need and hand it to Merge, which finds the entry for the same
 * file or label and fills its gaps. Listing order therefore matters: the first value given for a
 * field stays, and Mark works only on a picture listed before it. The free functions work out the
 * room left at a position, which callers can pass as a size bound.
 */
#include "game/content/manifest.h"

#include <algorithm>

AssetSize RoomInGameArea(TPoint pos) {
  // A position at or past the right or bottom edge yields an unset bound, not a zero or negative
  // one. At (740, 100) the room is 60 by 500.
  if (pos.x >= kGameAreaWidth || pos.y >= kGameAreaHeight) return {};
  return {kGameAreaWidth - pos.x, kGameAreaHeight - pos.y};
}

AssetSize RoomInScene(TPoint pos) {
  if (pos.y >= kSceneStripTop) return RoomInGameArea(pos);
  return TighterBound(RoomInGameArea(pos), {kGameAreaWidth - pos.x, kSceneStripTop - pos.y});
}

AssetSize TighterBound(const AssetSize& a, const AssetSize& b) {
  if (!a.IsSet()) return b;
  if (!b.IsSet()) return a;
  // Each side is taken on its own, so the result can be tighter than both: 100 by 50 with 60 by 90
  // gives 60 by 50.
  return {std::min(a.width, b.width), std::min(a.height, b.height)};
}

std::string BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // Folders are cut off first, so a dot in one does no harm. The name ends at its first dot, or
  // stays whole without one.
  return std::string(path.substr(0, path.find('.')));
}

namespace {

// Fields not set here keep their defaults, which Merge reads as nothing said.
AssetNeed MakeNeed(AssetKind kind, const std::string& name, const std::string& of, const std::string& from) {
  AssetNeed need;
  need.kind = kind;
  need.name = name;
  need.of = of;
  need.from = from;
  return need;
}

}  // namespace

void ManifestBuilder::Picture(const std::string& name, const std::string& look, const std::string& label,
                              const std::string& from, AssetSize size, AssetSize max) {
  AssetNeed need = MakeNeed(AssetKind::kPicture, name, std::string(), from);
  need.look = look;
  need.label = label;
  need.size = size;
  need.max = max;
  Merge(std::move(need));
}

void ManifestBuilder::Caption(const std::string& picture, const std::string& key, const std::string& from) {
  if (picture.empty() || key.empty()) return;
  AssetNeed need = MakeNeed(AssetKind::kPicture, picture, std::string(), from);
  need.caption = key;
  Merge(std::move(need));
}

void ManifestBuilder::Mark(const std::string& picture, const std::string& fill, const std::string& sign,
                           const std::string& from) {
  AssetNeed need = MakeNeed(AssetKind::kPicture, picture, std::string(), from);
  need.fill = fill;
  need.sign = sign;
  // The key must be built as Merge builds it for files, or a listed picture would not be found.
  auto listed = mIndex.find(AssetFile(need));
  if (listed == mIndex.end()) {
    mErrors.push_back(picture + " (" + from + "): a mark for a picture nobody lists");
    return;
  }
  Merge(std::move(need));
}

void ManifestBuilder::Variant(const std::string& picture, std::string_view ending, const std::string& from) {
  AssetNeed need = MakeNeed(AssetKind::kVariant, PictureVariant(picture, ending), picture, from);
  need.state = VariantState(ending);
  Merge(std::move(need));
}

void ManifestBuilder::Mask(const std::string& picture, const std::string& from) {
  Merge(MakeNeed(AssetKind::kMask, MaskFile(picture), picture, from));
}

void ManifestBuilder::Shape(const std::string& picture, const std::string& from) {
  Merge(MakeNeed(AssetKind::kShape, PictureVariant(picture, kShapeEnding), picture, from));
}

void ManifestBuilder::Big(const std::string& picture, const std::string& from) {
  Merge(MakeNeed(AssetKind::kBig, PictureVariant(picture, kBigEnding), picture, from));
}

void ManifestBuilder::Pictures(const ElementPictures& pictures, const std::string& look, const std::string& label,
                               const std::string& from, AssetSize size, AssetSize max) {
  if (pictures.picture.empty()) return;
  Picture(pictures.picture, look, label, from, size, max);
  for (const char* ending : pictures.endings) Variant(pictures.picture, ending, from);
  if (pictures.mask) Mask(pictures.picture, from);
}

void ManifestBuilder::Add(AssetKind kind, const std::string& name, const std::string& from) {
  if (name.empty()) return;
  Merge(MakeNeed(kind, name, std::string(), from));
}

void ManifestBuilder::Instructions(const std::string& label, const std::string& from) {
  if (label.empty()) return;
  AssetNeed need = MakeNeed(AssetKind::kLabel, label, std::string(), from);
  need.text = kInstructionsText;
  Merge(std::move(need));
}

void ManifestBuilder::Merge(AssetNeed need) {
  if (!IsDataFolderName(need.name)) {
    mErrors.push_back("\"" + need.name + "\" (" + need.from + "): names stay inside the data folder");
    return;
  }
  // One file is one need, however it is spelt ("graphics/a" and "graphics/a.png").
  const std::string key = need.kind == AssetKind::kLabel ? "label " + need.name : AssetFile(need);
  // The index stored is the slot the next push_back fills, so the push must follow at once. The
  // reference is taken only afterwards, since growth may move the elements.
  auto [found, added] = mIndex.emplace(key, mNeeds.size());
  if (added) mNeeds.push_back(need);
  AssetNeed& same = mNeeds[found->second];
  const std::string where = need.name + " (" + same.from + (added ? "" : "; " + need.from) + ")";
  if (!added) {
    // Only the first conflict in this chain is reported per listing. Labels, captions and texts
    // are not compared: the earlier one simply stays.
    if (same.kind != need.kind || (same.of != need.of && PictureFileOf(same.of) != PictureFileOf(need.of))) {
      mErrors.push_back(where + ": listed as two different things");
    } else if (need.size.IsSet() && same.size.IsSet() && need.size != same.size) {
      mErrors.push_back(where + ": two different sizes");
    } else if (!need.look.empty() && !same.look.empty() && need.look != same.look) {
      mErrors.push_back(where + ": two different looks");
    } else if (need.inner && same.inner && need.inner != same.inner) {
      mErrors.push_back(where + ": two different holes");
    } else if ((!need.fill.empty() && !same.fill.empty() && need.fill != same.fill) ||
               (!need.sign.empty() && !same.sign.empty() && need.sign != same.sign)) {
      mErrors.push_back(where + ": two different marks");
    }
    // Gaps are filled even after a conflict, and values already set are kept; only the bound can
    // still change, by tightening.
    if (!same.size.IsSet()) same.size = need.size;
    same.max = TighterBound(same.max, need.max);
    if (same.label.empty()) same.label = need.label;
    if (same.caption.empty()) same.caption = need.caption;
    if (same.look.empty()) same.look = need.look;
    if (!same.inner) same.inner = need.inner;
    if (same.text.empty()) same.text = need.text;
    if (same.fill.empty()) same.fill = need.fill;
    if (same.sign.empty()) same.sign = need.sign;
    if (!same.clear.IsSet()) same.clear = need.clear;
  }
  // Checked after merging, because size and bound may come from different listings. An 88 by 88
  // picture with room for 60 by 500 fails on its width.
  if (same.size.IsSet() && same.max.IsSet() && (same.size.width > same.max.width || same.size.height > same.max.height))
    mErrors.push_back(where + ": its size does not fit the room it has");
}

bool BuildManifest(std::vector<AssetNeed>& needs, std::vector<std::string>& errors) {
  ManifestBuilder builder;
  // Every source runs even after errors, so one run gathers all messages, and needs is filled even
  // when the result is false.
  for (const ManifestSource& source : GetManifestSources()) source.add(builder);
  needs = builder.Needs();
  errors = builder.Errors();
  return errors.empty();
}
