/*
 * Turns an effect's stored modes into the back end's wanted state for one pass. The basic effect
 * writes its filter and addressing, then hands on to the root class for the blend, write,
 * alpha-test, cull and depth states. A mode of kStateUnknown is skipped, so whatever was wanted
 * before stays in force.
 */
#include "core/render/effect.h"

#include "core/render/rendererbackend.h"

bool TEffect::Apply(TRendererBackend& backend, TRendererData&) {
  if (mBlendMode != kStateUnknown) backend.SetBlendMode(mBlendMode);
  backend.SetColorWrite(mColorWrite);
  backend.SetAlphaWrite(mAlphaWrite);
  backend.SetAlphaTest(mAlphaTestThreshold);
  if (mCullMode != kStateUnknown) backend.SetCullMode(mCullMode);
  backend.SetZTest(mDepthTest);
  backend.SetZWrite(mDepthWrite);
  return true;
}

// Empty because Apply returns true at this level, which leaves the drawing to the renderer.
void TEffect::DrawVertices(TRendererData&, int, const TVertexSet&, const uint16_t*, int) {}

const std::shared_ptr<TTexture>& TEffect::GetTexture() const {
  // Returned by reference, so the empty pointer has to outlive the call.
  static const std::shared_ptr<TTexture> kNone;
  return kNone;
}

void TEffect::SetBlendMode(int32_t mode) {
  Change(mBlendMode, mode);
  Change(mAlphaTestThreshold, (mode == 1 || mode == 5) ? 0 : 1);
}

bool TBasicEffect::Apply(TRendererBackend& backend, TRendererData& state) {
  if (mTextureFilter != kStateUnknown) backend.SetTextureFilter(mTextureFilter);
  // The setter takes U and V together, so an unknown one is filled in from the wanted state: U -1
  // and V 1 over wanted 0, 0 sends 0, 1.
  if (mAddressU != kStateUnknown || mAddressV != kStateUnknown) {
    const int32_t* wanted = backend.Wanted().address[0];
    backend.SetTextureAddress(mAddressU != kStateUnknown ? mAddressU : wanted[0],
                              mAddressV != kStateUnknown ? mAddressV : wanted[1], 0);
  }
  return TEffect::Apply(backend, state);
}

std::shared_ptr<TEffect> T2dEffect::Create() { return std::make_shared<T2dEffect>(); }

TClassId TEffect::ClassId() {
  // The static's address is the id, so every class needs a static of its own.
  static const char id = 0;
  return &id;
}

TClassId TBasicEffect::ClassId() {
  static const char id = 0;
  return &id;
}

TClassId T2dEffect::ClassId() {
  static const char id = 0;
  return &id;
}

// The copy constructor is protected, so make_shared could not reach it.
std::shared_ptr<TEffect> TEffect::Clone() const { return std::shared_ptr<TEffect>(new TEffect(*this)); }
std::shared_ptr<TEffect> TBasicEffect::Clone() const { return std::shared_ptr<TEffect>(new TBasicEffect(*this)); }
std::shared_ptr<TEffect> T2dEffect::Clone() const { return std::shared_ptr<TEffect>(new T2dEffect(*this)); }

void TEffect::Set3dDefaults() {
  SetCullMode(3);
  SetDepthTest(true);
  SetDepthWrite(true);
}

void TBasicEffect::Set3dDefaults() {
  SetTextureAddress(1, 1);
  TEffect::Set3dDefaults();
}
