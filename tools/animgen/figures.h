#pragma once
// The figures the stand-in pictures show: a person's face, an arrow, a
// butterfly, a pair of eyes, a bird, a squirrel, a swirl and a shining
// plate, each painted into a canvas at a phase of its movement, so that an
// animation's frames show it moving and a still picture shows it at rest.
#include <string_view>

#include "paint.h"

namespace paint {

enum class Expression { kNeutral, kSmile, kBlink, kGape, kSurprised, kSad, kCurious };

// "smile", "happy", "blink", "gape", "surprised", "sad", "curious", ... ;
// false for a word that names none.
bool ParseExpression(std::string_view word, Expression& expression);

// A head and shoulders on a round backdrop filling the canvas. The person
// picks the face (skin, hair, clothes), so that every picture of one person
// shows the same face; the expression is shown at a strength from 0 (at
// rest) to 1; an aged face has grey hair and lines under its eyes.
void PaintFace(Canvas& canvas, std::string_view person, Rgb backdrop, Expression expression, double strength,
               int outline, bool aged = false);

// An arrow pointing down to the left corner, moved along its way by a share
// (-1 to 1) of a tenth of the canvas.
void PaintArrow(Canvas& canvas, Rgb colour, double shift);
// Wings open from 0 (folded up) to 1 (spread).
void PaintButterfly(Canvas& canvas, Rgb colour, double open);
// Two eyes, open from 0 (shut) to 1.
void PaintEyes(Canvas& canvas, Rgb iris, double open);
// A bird seen from the side, facing left: wings from -1 (down) to 1 (up);
// bow from 0 (head up) to 1 (beak on the ground).
void PaintBird(Canvas& canvas, Rgb colour, double wings, double bow);
// A squirrel sitting, facing left, its tail swung by -1 to 1.
void PaintSquirrel(Canvas& canvas, Rgb colour, double tail);
// A round swirl of arms, turned by a share (0 to 1) of an arm's step.
void PaintSwirl(Canvas& canvas, Rgb colour, double turn);
// A rounded plate with a light streak at a share (0 to 1) of its width.
void PaintShine(Canvas& canvas, Rgb colour, double at);

}  // namespace paint
