// Effects to and from the Effect message. The message's enums keep 1 for a
// value they cannot express, which reads back as -1.
#include "core/base/log.h"
#include "core/proto/effect.pb.h"
#include "core/render/effect.h"
#include "core/render/texture.h"

namespace {

VxProtoBuf::BlendMode BlendToMessage(int32_t mode) {
  switch (mode) {
    case 0: return VxProtoBuf::BLEND_ALPHA;
    case 1: return VxProtoBuf::BLEND_OPAQUE;
    case 2: return VxProtoBuf::BLEND_ADDITIVE;
    case 3: return VxProtoBuf::BLEND_INVERSE_MULTIPLY;
    case 4: return VxProtoBuf::BLEND_MULTIPLY;
  }
  return VxProtoBuf::BLEND_UNKNOWN;
}

int32_t BlendFromMessage(VxProtoBuf::BlendMode mode) {
  switch (mode) {
    case VxProtoBuf::BLEND_ALPHA: return 0;
    case VxProtoBuf::BLEND_OPAQUE: return 1;
    case VxProtoBuf::BLEND_ADDITIVE: return 2;
    case VxProtoBuf::BLEND_INVERSE_MULTIPLY: return 3;
    case VxProtoBuf::BLEND_MULTIPLY: return 4;
    default: return -1;
  }
}

VxProtoBuf::CullMode CullToMessage(int32_t mode) {
  switch (mode) {
    case 1: return VxProtoBuf::CULL_NONE;
    case 2: return VxProtoBuf::CULL_CLOCKWISE;
    case 3: return VxProtoBuf::CULL_COUNTER_CLOCKWISE;
  }
  return VxProtoBuf::CULL_UNKNOWN;
}

int32_t CullFromMessage(VxProtoBuf::CullMode mode) {
  switch (mode) {
    case VxProtoBuf::CULL_NONE: return 1;
    case VxProtoBuf::CULL_CLOCKWISE: return 2;
    case VxProtoBuf::CULL_COUNTER_CLOCKWISE: return 3;
    default: return -1;
  }
}

VxProtoBuf::TextureFilter FilterToMessage(int32_t filter) {
  switch (filter) {
    case 0: return VxProtoBuf::FILTER_POINT;
    case 1: return VxProtoBuf::FILTER_LINEAR;
  }
  return VxProtoBuf::FILTER_UNKNOWN;
}

int32_t FilterFromMessage(VxProtoBuf::TextureFilter filter) {
  switch (filter) {
    case VxProtoBuf::FILTER_POINT: return 0;
    case VxProtoBuf::FILTER_LINEAR: return 1;
    default: return -1;
  }
}

VxProtoBuf::TextureAddress AddressToMessage(int32_t mode) {
  switch (mode) {
    case 0: return VxProtoBuf::ADDRESS_CLAMP;
    case 1: return VxProtoBuf::ADDRESS_WRAP;
    case 2: return VxProtoBuf::ADDRESS_MIRROR;
  }
  return VxProtoBuf::ADDRESS_UNKNOWN;
}

int32_t AddressFromMessage(VxProtoBuf::TextureAddress mode) {
  switch (mode) {
    case VxProtoBuf::ADDRESS_CLAMP: return 0;
    case VxProtoBuf::ADDRESS_WRAP: return 1;
    case VxProtoBuf::ADDRESS_MIRROR: return 2;
    default: return -1;
  }
}

// The text before the last "/" of a path; empty without one.
TString FolderOf(const TString& path) {
  const int32_t slash = path.FindChar('/', kFindBackwards);
  return slash < 0 ? TString() : path.Substr(0, slash);
}

}  // namespace

// The 3D effect classes put their parts in front of these when they join.
std::shared_ptr<TEffect> TEffect::Create(const TString& path, const VxProtoBuf::Effect& message) {
  std::shared_ptr<TEffect> effect;
  if (message.has_effect_2d()) {
    effect = T2dEffect::Create();
  } else if (message.has_basic_effect()) {
    WriteLog("An un-subclassed TBasicEffect was found in the p3d file.  TBasicEffects cannot be instantiated.");
    return nullptr;
  } else if (message.has_abstract_effect()) {
    effect = std::make_shared<TEffect>();
  } else {
    return nullptr;
  }
  effect->Load(path, message);
  return effect;
}

void TEffect::Save(VxProtoBuf::Effect& message) const {
  VxProtoBuf::AbstractEffect& part = *message.mutable_abstract_effect();
  part.set_depth_write(mDepthWrite);
  part.set_depth_test(mDepthTest);
  part.set_color_write(mColorWrite);
  part.set_blend_mode(BlendToMessage(mBlendMode));
  part.set_cull_mode(CullToMessage(mCullMode));
  if (mNextPass) mNextPass->Save(*message.mutable_next_pass());
}

void TEffect::Load(const TString& path, const VxProtoBuf::Effect& message) {
  // An absent part reads its defaults, as the message's own accessors give them.
  const VxProtoBuf::AbstractEffect& part = message.abstract_effect();
  Change(mDepthWrite, part.depth_write());
  Change(mDepthTest, part.depth_test());
  Change(mColorWrite, part.color_write());
  Change(mBlendMode, BlendFromMessage(part.blend_mode()));
  Change(mCullMode, CullFromMessage(part.cull_mode()));
  if (message.has_next_pass()) {
    mNextPass = Create(path, message.next_pass());
    mChanged = true;
  }
}

void TBasicEffect::Save(VxProtoBuf::Effect& message) const {
  VxProtoBuf::BasicEffect& part = *message.mutable_basic_effect();
  part.set_texture_filter(FilterToMessage(mTextureFilter));
  part.set_address_u(AddressToMessage(mAddressU));
  part.set_address_v(AddressToMessage(mAddressV));
  if (mTexture) part.set_texture(mTexture->GetFileName().CStr());
  TEffect::Save(message);
}

void TBasicEffect::Load(const TString& path, const VxProtoBuf::Effect& message) {
  const VxProtoBuf::BasicEffect& part = message.basic_effect();
  SetTextureFilter(FilterFromMessage(part.texture_filter()));
  SetTextureAddress(AddressFromMessage(part.address_u()), AddressFromMessage(part.address_v()));
  if (part.has_texture()) {
    const TString name(part.texture());
    // Beside the model first, then as written.
    std::shared_ptr<TTexture> texture = TTexture::Get(FolderOf(path) + "/" + name);
    if (!texture) texture = TTexture::Get(name);
    SetTexture(texture);
  }
  TEffect::Load(path, message);
}

void T2dEffect::Save(VxProtoBuf::Effect& message) const {
  TBasicEffect::Save(message);
  message.mutable_effect_2d();
}
