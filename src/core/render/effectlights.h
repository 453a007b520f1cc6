#pragma once
// The lights of one lit 3D draw, shared by the 3D and toon-shading effects.
#include "core/render/renderstate.h"

class TRendererBackend;
struct TRendererData;

// Sets the effect's own enabled lights first, then the scene's enabled
// lights in their order, at most `most` in all, from index 0 up. Every index
// left below `most` gets a switched-off light, so that lights of an earlier
// draw do not stay on.
void SetEffectLights(TRendererBackend& backend, const TRendererData& state, const TLight* own, int ownCount, int most);
