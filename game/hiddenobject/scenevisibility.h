#pragma once
// Whether an element of a hidden-object table shows when the scene is built,
// from its kind, code, visible-at-start flag and element state (-1 for an id
// outside the stage's 120 states).
#include <cstdint>

struct SceneElement;

bool IsElementVisibleAtBuild(int32_t kind, int32_t code, bool visibleAtStart, int32_t state);
bool IsElementVisibleAtBuild(const SceneElement& element, int32_t state);
