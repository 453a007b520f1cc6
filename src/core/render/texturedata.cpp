/*
 * Keeps the device-independent side of texture data: how much of the device texture the image
 * fills, and the installed factory that makes the platform's objects.
 */
#include "core/render/texturedata.h"

#include "core/base/log.h"

namespace {
// Built on first call, so a factory can be installed even during static initialisation of another
// source file.
TTextureDataFactory& Factory() {
  static TTextureDataFactory factory;
  return factory;
}
}  // namespace

bool TTextureData::LoadPvr(const TString& colorFile, const TString& alphaFile) {
  WriteLog("PVR textures can not be loaded on devices other than iPhone. Color = %s\tAlpha = %s", colorFile,
           alphaFile);
  return false;
}

void TTextureData::SetTexCoordRect(float offsetU, float offsetV, float scaleU, float scaleV) {
  mTexCoords[0] = offsetU;
  mTexCoords[1] = offsetV;
  mTexCoords[2] = scaleU;
  mTexCoords[3] = scaleV;
}

void TTextureData::UpdateTexCoordScale() {
  bool differs = mWidth != mDeviceWidth || mHeight != mDeviceHeight;
  SetFlag(kTextureSizeDiffers, differs);
  // A 100 x 50 image in a 128 x 64 device texture gets 0.78125 for both scales. A zero device side
  // would divide by zero, so the scales stay 1 although the flag is set.
  if (differs && mDeviceWidth && mDeviceHeight)
    SetTexCoordRect(0, 0, float(mWidth) / float(mDeviceWidth), float(mHeight) / float(mDeviceHeight));
  else
    SetTexCoordRect(0, 0, 1, 1);
}

void SetTextureDataFactory(TTextureDataFactory factory) { Factory() = std::move(factory); }

bool HasTextureDataFactory() { return bool(Factory()); }

std::unique_ptr<TTextureData> CreateTextureData() { return Factory() ? Factory()() : nullptr; }
