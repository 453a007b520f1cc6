#pragma once
// The look of the stand-in pictures, read from a short text description
// (data/content/looks.txt). One statement per line, "#" starts a comment:
//
//   font <file>                     the labels' font, in the font folder (no "/")
//   silhouette <r> <g> <b>          the colour of "_shape" silhouettes
//   look <name> [key=value ...]     a kind of picture; keys:
//       size=<w>x<h>                its size when the game does not fix one
//       shape=rect|rounded|ellipse|diamond|varied|frame|hexagon|ring|twin|band|
//             branch|branchrising|scissors|scissorsclosed|jigsaw|pathstraight|pathturn|mosaic|badge
//                                   varied: one of the others, by the name;
//                                   frame: only a rim as wide as the outline;
//                                   hexagon: corners at the top and bottom
//                                   middle, upright sides over the middle half;
//                                   ring: a band around a hole of the
//                                   picture's inner radius, with an up mark;
//                                   twin: two like halves side by side;
//                                   band: a cord along the longer side,
//                                   through the middle of the picture;
//                                   branch, branchrising, scissors,
//                                   scissorsclosed: the mikado game's
//                                   (mikadoshapes.h);
//                                   jigsaw: a rectangle with a corner wedge
//                                   that shows its mirroring;
//                                   pathstraight, pathturn: a square tile
//                                   with a track in the text colour, left to
//                                   right or from the top to the left;
//                                   mosaic: one numbered part of a landscape
//                                   cut into 6 x 4 parts (mosaicpicture.h);
//                                   badge: a body of its own outline with the
//                                   label's first letter standing on it, so
//                                   that no two objects share a silhouette
//                                   (badgepicture.h);
//                                   scene: a landscape or a room of its own
//                                   palette and shapes, chosen by the label
//                                   (by the name when it has none), so that
//                                   pictures of one label show one scene;
//                                   figure: what an encyclopedia entry
//                                   names, a person's face or a beast;
//                                   place: a scene, or the thing a secret
//                                   is about (entrypicture.h);
//                                   dirt: blotches of grime with specks,
//                                   spread over most of the picture;
//                                   sea: a sheet of water with crests
//                                   across it, opaque, in the fill;
//                                   prop: a thing of a scene (a cloud, water,
//                                   a tree, a rock, a house, ...; by the name);
//                                   face: a head and shoulders on a round
//                                   backdrop, the person and the expression
//                                   taken from the name (scenepicture.h);
//                                   sun: a disc with rays; waves: a band with
//                                   a rolling top; pointer: a mouse pointer
//                                   with its tip at the top-left corner
//       scene=landscape|coast|hall|grove  the kind of a scene, where the
//                                   label is not to choose it
//       horizon=<percent>           where a scene's sky ends, from its top
//       part=whole|top|bottom|sky   a picture lower than the look's size
//                                   shows that part of the scene at the
//                                   look's size: its top rows with the sky
//                                   left open, its bottom rows without
//                                   clouds, or its sky alone with clouds of
//                                   its own, even from side to side
//       fill=auto|<r>,<g>,<b>       auto: a hue of its own for every name
//       saturation=<0-100> brightness=<0-100>   of an auto fill
//       text=<r>,<g>,<b>            the label's colour
//       lighttext=<r>,<g>,<b>       a second label colour: the one of the two
//                                   that reads better on the picture's fill
//                                   is taken, and the fill is moved away
//                                   from it until the label reads at 4.5:1
//       textsize=<pixels>           the largest label size (shrunk to fit)
//       outline=<pixels>            a darker rim inside the outline
//       opacity=<0-100>             how much of what lies under the picture
//                                   it hides (100 by default): a cover that
//                                   lets a button's own label show through
//       label=middle|none           none: for controls that draw their own
//                                   text over the picture; no label and no
//                                   face's state word is drawn in
//       mark=none|arrow|tick|portrait|feather|leaf|flower|mushroom|berry|coin|chart
//                                   arrow: which way is up; tick: switched
//                                   on; portrait: a speaker at the left end;
//                                   the others: that thing drawn in the
//                                   middle (marks.h)
//   variant <state> light <percent> | dark <percent> | grey | tint <r> <g> <b>
//                                   how a face ("_over", "_click", ...) differs;
//                                   "<state>@<look>" for the faces of one look
//                                   only, where they differ from the others'
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "marks.h"

namespace content {

enum class ScenePart { kWhole, kTop, kBottom, kSky };

enum class Shape {
  kRect,
  kRounded,
  kEllipse,
  kDiamond,
  kVaried,
  kFrame,
  kHexagon,
  kRing,
  kTwin,
  kBand,
  kBranch,
  kBranchRising,
  kScissors,
  kScissorsClosed,
  kJigsaw,
  kPathStraight,
  kPathTurn,
  kMosaic,
  kBadge,
  kScene,
  kProp,
  kSea,
  kDirt,
  kFace,
  kFigure,
  kPlace,
  kSun,
  kWaves,
  kPointer,
};

struct Look {
  std::string name;
  int width = 128, height = 96;
  Shape shape = Shape::kRect;
  bool autoFill = true;
  uint32_t fill = 0xFF808080u;  // 0xAARRGGBB
  int saturation = 55, brightness = 75;
  uint32_t text = 0xFFFFFFFFu;
  bool hasLightText = false;
  uint32_t lightText = 0xFFFFFFFFu;
  int textSize = 16;
  int outline = 2;
  int opacity = 100;
  bool drawsLabel = true;
  Mark mark = Mark::kNone;
  int sceneKind = -1;  // a scene's kind, -1: by the label
  int horizon = -1;    // a scene's horizon in percent of its height, -1: by the label
  ScenePart part = ScenePart::kWhole;
  std::string line;  // the statement as written: part of every recipe drawn in it
};

struct VariantLook {
  enum class Effect { kLight, kDark, kGrey, kTint };
  Effect effect = Effect::kLight;
  int percent = 0;
  uint32_t tint = 0;
  std::string line;
};

struct Looks {
  std::string font;
  uint32_t silhouette = 0xFF282838u;
  std::map<std::string, Look, std::less<>> looks;
  std::map<std::string, VariantLook, std::less<>> variants;
  std::string commonLines;  // font and silhouette statements
};

// false with "<file>:<line>: <reason>" in error.
bool ParseLooks(std::string_view text, const std::string& fileName, Looks& looks, std::string& error);

}  // namespace content
