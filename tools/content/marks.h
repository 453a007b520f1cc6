#pragma once
// Marks drawn over a stand-in picture: "mark=arrow" puts an arrow pointing to
// the picture's top in the middle of its shape, where a player has to tell
// which way it is turned; "mark=tick" a tick, where a box has to show that it
// is switched on; "mark=portrait" a speaker's head and shoulders in the
// square at the left end, where a panel keeps that place for whoever speaks;
// "mark=feather", "leaf", "flower", "mushroom", "berry", "coin" that thing in
// the middle, where a button stands for it; "mark=chart" a coast, a dotted
// way and a cross over the whole picture, where it is a map.
#include <cstdint>
#include <string_view>
#include <vector>

namespace content {

enum class Mark { kNone, kArrow, kTick, kPortrait, kFeather, kLeaf, kFlower, kMushroom, kBerry, kCoin, kChart };

// "none", "arrow", "tick", "portrait", a thing's name; false for anything else.
bool ParseMark(std::string_view value, Mark& mark);

// Tints the mark into the width x height pixels (0xAARRGGBB) in colour, with
// a dark edge in edge; only where inside is set, so the outline (and with it
// the click mask) stays the shape's.
void DrawMark(Mark mark, std::vector<uint32_t>& pixels, const std::vector<uint8_t>& inside, int width, int height,
              uint32_t colour, uint32_t edge);

}  // namespace content
