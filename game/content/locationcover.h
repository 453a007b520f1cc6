#pragma once
// Whether every object a visit asks the player to find can be seen. The scene
// draws its pictures, water and clouds first, then its items and gems in row
// order, then its hotspots, overlays, animations and flames; an object lying
// under anything drawn after it while both show cannot be found by sight
// (flames and sprays of its particle effects included), nor one cut off at
// the scene's edge or under the bottom strip. The check lays
// each object's click mask on the scene and the pixels of every row drawn
// over it, and reports each object with a pixel under another or outside.
// The words a hotspot shows lie under no particle effect either: the player
// reads them.
//
// Which rows can show together is read from the tables alone, so the check
// assumes the worst but for two rules of the stories, both about an object
// hidden when the visit starts: it comes out from behind a hotspot that
// shows at start only once that hotspot is gone (used, its board done, its
// story closed), and from behind a hotspot that takes a carried item only
// once the item is used on it, when the hotspot fades out.
// A finding is one line, "[cover] where: what", as the validator's.
#include <functional>
#include <string>
#include <vector>

#include "game/content/locationmasks.h"
#include "game/content/locationvalidator.h"

// What a row draws, as a mask over the rectangle from its position: an
// item's, a gem's or a hotspot's click mask, an overlay's or a flame's
// picture, an animation's frames laid over each other. False when the row
// draws nothing that could cover (or be) an object.
using RowPixelReader = std::function<bool(const SceneElement& row, ClickMask& pixels)>;

// What a particle effect covers of the game area when it runs with its place
// at a point (the scene's origin for a stage's effects, the row's point for
// an effect row): a mask of the area, set where its particles keep lying
// long enough to hide what is under them. False when it is not known.
using EffectPixelReader = std::function<bool(const std::string& script, TPoint at, ClickMask& pixels)>;

// Every object of every visit of the set that lies partly under a row drawn
// after it or under a particle effect, or outside the scene; empty when each
// shows whole.
// words: the pixels of a hotspot's picture that its words cover, as a mask
// over the picture; false when it shows none (or they are not known).
std::vector<std::string> CheckObjectsUncovered(const LocationTableSet& set, const RowPixelReader& read,
                                               const EffectPixelReader& effects = {},
                                               const RowPixelReader& words = {});
