#pragma once
// TLayeredWindow: a window whose children belong to numbered layers, one of
// which is shown at a time (a button's visual states are layers).
#include <cstdint>
#include <vector>

#include "core/windows/window.h"

class TLayeredWindow : public TWindow {
 public:
  // Layer index that puts children added while it is selected in every layer.
  static constexpr int32_t kAllLayers = -1;

  QZ_CLASS_IDENTITY(TLayeredWindow, TWindow, &TLayeredWindow::ClassId)

  explicit TLayeredWindow(uint32_t layerCount);

  // An accepted child joins the selected layer (every layer under kAllLayers).
  bool AddChild(TWindow* child, bool activate) override;
  // True when the child was in at least one layer.
  bool RemoveChild(TWindow* child) override;

  // Shows the children of one layer (layer 0 for kAllLayers) and hides the
  // other direct children. An index outside -1 .. count - 1 is ignored.
  void SelectLayer(int32_t index);
  int32_t GetSelectedLayer() const { return mSelected; }
  uint32_t GetLayerCount() const { return static_cast<uint32_t>(mLayers.size()); }
  const TQzLinkList<TWindow*>& GetLayer(uint32_t index) const { return mLayers.at(index); }

 private:
  int32_t mSelected = 0;
  std::vector<TQzLinkList<TWindow*>> mLayers;
};
