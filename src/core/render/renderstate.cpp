/*
 * Field-by-field comparison of lights and materials, and the reset that fills a render state with
 * unset marks.
 */
#include "core/render/renderstate.h"

#include <cfloat>
#include <cmath>

// About 1.8e19, the largest range whose square still fits a float.
TLight::TLight() : range(std::sqrt(FLT_MAX)) {}

bool TLight::operator==(const TLight& o) const {
  return type == o.type && diffuse == o.diffuse && specular == o.specular && ambient == o.ambient &&
         position == o.position && direction == o.direction && range == o.range && attenuation0 == o.attenuation0 &&
         attenuation1 == o.attenuation1 && attenuation2 == o.attenuation2 && theta == o.theta && phi == o.phi &&
         enabled == o.enabled;
}

bool TMaterial::operator==(const TMaterial& o) const {
  return diffuse == o.diffuse && ambient == o.ambient && specular == o.specular && emissive == o.emissive &&
         power == o.power;
}

void TRenderState::Reset() {
  shadeMode = blendMode = textureFilter = cullMode = -1;
  // address has no initializer of its own, so the constructor relies on this loop.
  for (auto& pair : address) pair[0] = pair[1] = -1;
  texture.reset();
  boundTexture.reset();
  rampTexture.reset();
  depthWrite = depthTest = colorWrite = alphaWrite = kSwitchUnset;
  alphaTest = -1;
  lights.clear();
  ambient = TColor();
  // A negative alpha marks the colour as unset, as -1 does for the modes.
  ambient.alpha = -1.0f;
  material = TMaterial();
  material.ambient.alpha = -100.0f;
}
