/*
 * Fills the light slots with one index running through all three loops, so disabled lights leave
 * no gaps: two enabled lights and a most of 4 give slots 0 and 1 lit, 2 and 3 off.
 */
#include "core/render/effectlights.h"

#include "core/render/rendererbackend.h"
#include "core/render/rendererdata.h"

void SetEffectLights(TRendererBackend& backend, const TRendererData& state, const TLight* own, int ownCount, int most) {
  int index = 0;
  for (int i = 0; i < ownCount && index < most; ++i)
    if (own[i].enabled) backend.SetLight(index++, own[i]);
  for (const TLight& light : state.sceneState.lights) {
    if (index >= most) break;
    if (light.enabled) backend.SetLight(index++, light);
  }
  TLight off;
  off.enabled = false;
  while (index < most) backend.SetLight(index++, off);
}
