#pragma once
// The pictures of the encyclopedia's entries, each what its entry names: a
// figure for a god, a person or a creature (the face of a person, the body
// of a beast where the name names one: a winged horse, a griffin, a hydra,
// ...), and a place for a place (a scene, or the thing a secret is about
// where the name names one: a necklace, a net, a chariot, ...). None shows a
// word.
#include <string_view>

#include "picture.h"

namespace content {

Image DrawFigure(const Look& look, std::string_view name, int width, int height, const VariantLook* variant);
Image DrawPlace(const Look& look, std::string_view name, int width, int height, const VariantLook* variant);

}  // namespace content
