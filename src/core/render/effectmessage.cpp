// Effects to and from the Effect message. The message's enums keep 1 for a
// value they cannot express, which reads back as -1.
#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "core/proto/effect.pb.h"
#include "core/render/effect.h"
#include "core/render/effect3d.h"
#include "core/render/inkingeffect.h"
#include "core/render/texture.h"
#include "core/render/toonshadingeffect.h"

namespace {

// Engine values and the message's enum values; 1 (unknown) is not listed.
struct TEnumPair {
  int32_t engine;
  int message;
};
constexpr TEnumPair kBlendModes[] = {{0, VxProtoBuf::BLEND_ALPHA},
                                     {1, VxProtoBuf::BLEND_OPAQUE},
                                     {2, VxProtoBuf::BLEND_ADDITIVE},
                                     {3, VxProtoBuf::BLEND_INVERSE_MULTIPLY},
                                     {4, VxProtoBuf::BLEND_MULTIPLY}};
constexpr TEnumPair kCullModes[] = {
    {1, VxProtoBuf::CULL_NONE}, {2, VxProtoBuf::CULL_CLOCKWISE}, {3, VxProtoBuf::CULL_COUNTER_CLOCKWISE}};
constexpr TEnumPair kFilters[] = {{0, VxProtoBuf::FILTER_POINT}, {1, VxProtoBuf::FILTER_LINEAR}};
constexpr TEnumPair kAddressModes[] = {
    {0, VxProtoBuf::ADDRESS_CLAMP}, {1, VxProtoBuf::ADDRESS_WRAP}, {2, VxProtoBuf::ADDRESS_MIRROR}};
constexpr int kUnknown = 1;

template <typename Enum, size_t N>
Enum ToMessage(const TEnumPair (&pairs)[N], int32_t engine) {
  for (const TEnumPair& pair : pairs)
    if (pair.engine == engine) return static_cast<Enum>(pair.message);
  return static_cast<Enum>(kUnknown);
}

template <size_t N>
int32_t FromMessage(const TEnumPair (&pairs)[N], int message) {
  for (const TEnumPair& pair : pairs)
    if (pair.message == message) return pair.engine;
  return -1;
}

// The text before the last "/" of a path; empty without one.
TString FolderOf(const TString& path) {
  const int32_t slash = path.FindChar('/', kFindBackwards);
  return slash < 0 ? TString() : path.Substr(0, slash);
}

}  // namespace

// The most derived part present decides the class; the class then reads its
// own parts and those of its bases.
std::shared_ptr<TEffect> TEffect::Create(const TString& path, const VxProtoBuf::Effect& message) {
  std::shared_ptr<TEffect> effect;
  if (message.has_inking_effect()) {
    effect = std::make_shared<TInkingEffect>();
  } else if (message.has_toon_shading_effect()) {
    effect = std::make_shared<TToonShadingEffect>();
  } else if (message.has_effect_3d()) {
    effect = std::make_shared<T3dEffect>();
  } else if (message.has_effect_2d()) {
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
  part.set_blend_mode(ToMessage<VxProtoBuf::BlendMode>(kBlendModes, mBlendMode));
  part.set_cull_mode(ToMessage<VxProtoBuf::CullMode>(kCullModes, mCullMode));
  if (mNextPass) mNextPass->Save(*message.mutable_next_pass());
}

void TEffect::Load(const TString& path, const VxProtoBuf::Effect& message) {
  // An absent part reads its defaults, as the message's own accessors give them.
  const VxProtoBuf::AbstractEffect& part = message.abstract_effect();
  Change(mDepthWrite, part.depth_write());
  Change(mDepthTest, part.depth_test());
  Change(mColorWrite, part.color_write());
  Change(mBlendMode, FromMessage(kBlendModes, part.blend_mode()));
  Change(mCullMode, FromMessage(kCullModes, part.cull_mode()));
  if (message.has_next_pass()) SetNextPass(Create(path, message.next_pass()));
}

void TBasicEffect::Save(VxProtoBuf::Effect& message) const {
  VxProtoBuf::BasicEffect& part = *message.mutable_basic_effect();
  part.set_texture_filter(ToMessage<VxProtoBuf::TextureFilter>(kFilters, mTextureFilter));
  part.set_address_u(ToMessage<VxProtoBuf::TextureAddress>(kAddressModes, mAddressU));
  part.set_address_v(ToMessage<VxProtoBuf::TextureAddress>(kAddressModes, mAddressV));
  if (mTexture) part.set_texture(mTexture->GetFileName().CStr());
  TEffect::Save(message);
}

void TBasicEffect::Load(const TString& path, const VxProtoBuf::Effect& message) {
  const VxProtoBuf::BasicEffect& part = message.basic_effect();
  SetTextureFilter(FromMessage(kFilters, part.texture_filter()));
  SetTextureAddress(FromMessage(kAddressModes, part.address_u()), FromMessage(kAddressModes, part.address_v()));
  // A model's pictures come from the data, as a script's do.
  if (part.has_texture() && IsDataPictureName(TString(part.texture()), "model " + path)) {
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
