#include "core/windows/layeredwindow.h"

#include "core/base/log.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowspider.h"

TLayeredWindow::TLayeredWindow(uint32_t layerCount) : mLayers(layerCount) {}

bool TLayeredWindow::AddChild(TWindow* child, bool activate) {
  // A new child is in no layer yet (leaving takes it out of every one), so
  // only a child added again is looked for in them.
  const bool again = HasChild(child);
  if (!TWindow::AddChild(child, activate)) return false;
  for (int32_t i = 0; i < static_cast<int32_t>(mLayers.size()); ++i)
    if ((mSelected == kAllLayers || mSelected == i) && (!again || !mLayers[i].Contains(child)))
      mLayers[i].PushBack(child);
  return true;
}

bool TLayeredWindow::RemoveChild(TWindow* child) {
  TWindow::RemoveChild(child);
  bool listed = false;
  for (TQzLinkList<TWindow*>& layer : mLayers)
    while (layer.Remove(child)) listed = true;
  return listed;
}

void TLayeredWindow::SelectLayer(int32_t index) {
  if (index < kAllLayers || index >= static_cast<int32_t>(mLayers.size())) {
    WriteLog("Warning: SelectLayer[%p:%s] ignores layer %d; this window has %d layers", this, GetName(), index,
             static_cast<int>(mLayers.size()));
    return;
  }
  if (index == mSelected) return;
  mSelected = index;
  TWindowClearFlags hide(~static_cast<uint32_t>(kVisible), false);
  Visit(hide);
  if (!mLayers.empty()) {
    // A copy: flag changes may reach code that changes the layers.
    TQzLinkList<TWindow*> shown = mLayers[index == kAllLayers ? 0 : index];
    for (TWindow* window : shown) window->AddFlags(kVisible);
  }
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}
