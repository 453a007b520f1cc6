#pragma once
// TInkingEffect: outlines along a mesh's silhouette in the ink colour, the
// line width in pixels. A 3D effect whose file form adds the inking part to
// the 3D effect's parts. It never lets the renderer draw the mesh: it draws
// the outline itself, usually as the pass after the one that drew the mesh.
#include "core/render/effect3d.h"

class TInkingEffect : public T3dEffect {
 public:
  static TClassId ClassId();

  // Opaque black lines 3 pixels wide, over the 3D effect's defaults.
  TInkingEffect();

  TString GetClassName() const override { return "TInkingEffect"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || T3dEffect::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  std::shared_ptr<TEffect> Clone() const override;
  // Makes the material and its own ambient colour the ink colour (a change
  // the first time), applies the 3D effect's states, then flat shading and
  // no culling. Returns false: DrawVertices draws the outline.
  bool Apply(TRendererBackend& backend, TRendererData& state) override;
  // The silhouette of the triangles (lists, strips and fans of lit vertices;
  // other sets draw nothing) as strips of the line width in viewport
  // pixels, batched under a pixel projection over the viewport; the
  // renderer's transforms are put back after.
  void DrawVertices(TRendererData& state, int type, const TVertexSet& set, const uint16_t* indices,
                    int indexCount) override;
  // The 3D effect's parts, then the inking part; absent values read as
  // transparent black and width 0.
  void Save(VxProtoBuf::Effect& message) const override;
  void Load(const TString& path, const VxProtoBuf::Effect& message) override;

  void SetInkColor(const TColor& color) { Change(mInkColor, color); }
  void SetLineWidth(float width) { Change(mLineWidth, width); }
  const TColor& GetInkColor() const { return mInkColor; }
  float GetLineWidth() const { return mLineWidth; }

 protected:
  TInkingEffect(const TInkingEffect&) = default;

 private:
  TColor mInkColor{0, 0, 0, 1};
  float mLineWidth = 3.0f;
};
