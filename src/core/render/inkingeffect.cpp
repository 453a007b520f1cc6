#include "core/render/inkingeffect.h"

#include "core/proto/effect.pb.h"
#include "core/render/protoconvert.h"

TClassId TInkingEffect::ClassId() {
  static const char id = 0;
  return &id;
}

TInkingEffect::TInkingEffect() { Set3dDefaults(); }

std::shared_ptr<TEffect> TInkingEffect::Clone() const { return std::shared_ptr<TEffect>(new TInkingEffect(*this)); }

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
