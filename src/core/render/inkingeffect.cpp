#include "core/render/inkingeffect.h"

#include "core/proto/effect.pb.h"
#include "core/render/protoconvert.h"
#include "core/render/renderer.h"
#include "core/render/silhouette.h"

TClassId TInkingEffect::ClassId() {
  static const char id = 0;
  return &id;
}

TInkingEffect::TInkingEffect() { Set3dDefaults(); }

std::shared_ptr<TEffect> TInkingEffect::Clone() const { return std::shared_ptr<TEffect>(new TInkingEffect(*this)); }

bool TInkingEffect::Apply(TRendererBackend& backend, TRendererData& state) {
  SetMaterial(TMaterial{mInkColor, mInkColor, mInkColor, mInkColor, 0.0f});
  SetAmbientColor(mInkColor);
  SetUseAmbientColor(true);
  T3dEffect::Apply(backend, state);
  backend.SetShadeMode(kShadeFlat);
  backend.SetCullMode(kCullNone);
  return false;
}

void TInkingEffect::DrawVertices(TRendererData& state, int type, const TVertexSet& set, const uint16_t* indices,
                                 int indexCount) {
  // Only lit vertices carry the normals the facing values need.
  if (set.GetFormat() != kVertexFormatNormal) return;
  TSilhouette silhouette(mLineWidth, mInkColor);
  int count = 0;
  const TLitVertex* lines = silhouette.BuildLines(static_cast<const TVertex*>(set.GetVertices()), set.GetCount(),
                                                  indices, indexCount, count, type);
  if (count == 0) return;
  TRenderer* renderer = GetRenderer();
  const TMat4 world = renderer->GetWorldMatrix();
  const TMat4 view = renderer->GetViewMatrix();
  const TMat4 projection = renderer->GetProjectionMatrix();
  const TRect viewport = renderer->GetViewport();
  renderer->SetWorldMatrix(TMat4());
  renderer->SetViewMatrix(TMat4());
  // The outline's z of 0 lies on this projection's near plane, so it passes
  // the depth test against the mesh it rings (and whatever else is drawn).
  renderer->SetProjectionMatrix(
      TMat4::OrthoOffCenter(0.0f, float(viewport.GetWidth()), float(viewport.GetHeight()), 0.0f, 0.0f, 1.0f));
  state.drawCache->AddVertices(kTriangleList, TVertexSet(lines, count, kVertexFormat2d));
  // Setting the world matrix flushes the outline under the pixel projection.
  renderer->SetWorldMatrix(world);
  renderer->SetViewMatrix(view);
  renderer->SetProjectionMatrix(projection);
}

// The 3D part stays in Effect.effect_3d; InkingEffect.effect_3d is never used.
void TInkingEffect::Save(VxProtoBuf::Effect& message) const {
  T3dEffect::Save(message);
  VxProtoBuf::InkingEffect& part = *message.mutable_inking_effect();
  part.set_line_width(mLineWidth);
  ToProto(mInkColor, *part.mutable_ink_color());
}

void TInkingEffect::Load(const TString& path, const VxProtoBuf::Effect& message) {
  T3dEffect::Load(path, message);
  const VxProtoBuf::InkingEffect& part = message.inking_effect();
  SetLineWidth(part.line_width());
  TColor ink;
  FromProto(part.ink_color(), ink);
  SetInkColor(ink);
}
