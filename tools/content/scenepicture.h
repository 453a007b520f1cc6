#pragma once
// Pictures of a scene: the whole scene behind a screen (a landscape, a coast,
// a grove or a hall, in a palette of its own), the things laid over a scene
// (clouds, water, a glow, a flame, a crate, a tree, a rock, a house, ...)
// and the portraits of the figures (a face). None shows a word: they are
// what the player looks at, not what a file is called.
#include <string>
#include <string_view>

#include "picture.h"

namespace content {

// Where the parts of a scene lie: its kind (0 a landscape, 1 a coast, 2 a
// hall, 3 a grove), the row its sky ends at and, on a coast, the highest row
// of the beach below the sea.
struct SceneLayout {
  int kind = 0;
  double horizon = 0, shore = 0;
};
SceneLayout LayOutScene(const Look& look, std::string_view seed, int width, int height);
// seed picks the scene: pictures drawn from one seed show one scene at any
// size.
Image DrawScene(const Look& look, std::string_view seed, int width, int height, const VariantLook* variant);
// The thing a name stands for: what a word of the name says it is (a cloud,
// water, the sky, a glow, a flame, a crate), else one of the others by the
// name's hash, in the look's fill.
Image DrawProp(const Look& look, std::string_view name, int width, int height, const VariantLook* variant);
// A sheet of water in the look's fill, lighter at the top, with rolling
// crests across it: it hides whatever it slides over.
Image DrawSea(const Look& look, int width, int height, const VariantLook* variant);
// Grime over a surface: blotches in the look's fill, darker specks in them,
// spread over most of the picture by the name, at the look's opacity.
Image DrawDirt(const Look& look, std::string_view name, int width, int height, const VariantLook* variant);
// The portrait of the person a name shows ("graphics/gui_heads/gui_head_maia_happy":
// maia, smiling; "..._thetis_old": thetis, aged), on a round backdrop in the
// colour the look gives the person.
Image DrawPortrait(const Look& look, std::string_view name, int width, int height, const VariantLook* variant);
// The person a portrait's name shows: its base name's words but "gui",
// "head", "anim", "old" and the expression.
std::string PortraitPerson(std::string_view name);

}  // namespace content
