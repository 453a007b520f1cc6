#include "game/hiddenobject/hobot.h"

#include "game/hiddenobject/hologic.h"
#include "game/shell/clickplanes.h"

namespace {

// Clicks from here down land on the strip, not in the scene.
constexpr int kStripTop = 488;

bool IsListed(const C_HOLogic& scene, const C_PictureEntity& item) {
  for (const FindListEntry& entry : scene.GetFindList()) {
    if (entry.slot == -1 || !(entry.name == item.GetName())) continue;
    if (scene.GetFindMode() == C_HOLogic::kFindShapes && entry.elementId != item.GetId()) continue;
    return true;
  }
  return false;
}

}  // namespace

int32_t HOBot::NextListedItem(C_HOLogic& scene) {
  const std::vector<C_PictureEntity>& items = scene.GetItemEntities();
  for (size_t i = 0; i < items.size(); ++i) {
    const C_PictureEntity& item = items[i];
    if (item.IsHidden() || item.IsDisabled() || item.GetValue() != 1 || !IsListed(scene, item)) continue;
    return static_cast<int32_t>(i);
  }
  return -1;
}

bool HOBot::PointOf(C_HOLogic& scene, int32_t index, TPoint& at) {
  if (index < 0 || index >= static_cast<int32_t>(scene.GetItemEntities().size()) || index > 254) return false;
  const C_PictureEntity& item = scene.GetItemEntities()[static_cast<size_t>(index)];
  const int left = static_cast<int>(item.GetPosition().x), top = static_cast<int>(item.GetPosition().y);
  const int w = item.GetPictureWidth(), h = item.GetPictureHeight();
  const int cx = left + w / 2, cy = top + h / 2;
  long best = -1;
  for (int y = top; y < top + h && y < kStripTop; ++y) {
    for (int x = left; x < left + w; ++x) {
      if (x < 0 || y < 0 || x >= 800) continue;
      if (GetClickId(TPoint(x, y)) != index + 1) continue;
      const long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy);
      if (best == -1 || d < best) {
        best = d;
        at = TPoint(x, y);
      }
    }
  }
  return best != -1;
}

bool HOBot::Step(C_HOLogic& scene) {
  const int32_t index = NextListedItem(scene);
  if (index == -1) return false;
  TPoint at;
  if (!PointOf(scene, index, at)) {
    failures.push_back("no pixel of " + std::string(scene.GetItemEntities()[static_cast<size_t>(index)].GetName().View()));
    return false;
  }
  mClick(at);
  ++clicks;
  return true;
}
