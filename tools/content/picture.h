#pragma once
// Drawing the stand-in pictures: a shape in a look's colours with its label,
// the other faces of the same shape, its silhouette and its click mask. Every
// face of a picture has the same outline, so one mask serves them all.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "labelfont.h"
#include "looks.h"

namespace content {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top down
  // The size the label is set in: 0 when it did not fit, -1 when the picture
  // has none to show.
  int labelSize = -1;
  // The words drawn in, where they lie and in which colour (a label set at
  // size 0 draws nothing).
  std::string words;
  int labelLeft = 0, labelTop = 0, labelWidth = 0, labelHeight = 0;
  uint32_t labelColour = 0;
  // Whether the label is turned to read upwards, as a narrow picture holds it.
  bool labelTurned = false;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// A stable hash of a text (FNV-1a), for colours, shapes and recipes.
uint64_t TextHash(std::string_view text, uint64_t seed = 14695981039346656037ull);

// The shape a look gives the picture of this name ("varied" picks by name).
Shape ShapeFor(const Look& look, std::string_view name);
// Whether the shape covers pixel (x, y) of a width x height picture.
bool ShapeCovers(Shape shape, int x, int y, int width, int height);

// A picture of the given size in a look: the shape filled (the name's own
// hue for an auto fill), a darker rim, the label in the middle. variant:
// the face's change of colour. A look without labels draws none, nor do
// shapes that are pictures of their own (ShapeShowsWords).
Image DrawPicture(const Look& look, std::string_view name, std::string_view label, int width, int height,
                  LabelFont& font, const VariantLook* variant = nullptr);
// Whether a shape draws its label: scenes (twins too), props, faces, rings,
// frames and path tiles are pictures without words.
bool ShapeShowsWords(Shape shape);

// The same outline in one flat colour.
Image Silhouette(const Image& picture, uint32_t colour);
// One byte per pixel, 255 where the picture is not transparent, else 0.
std::vector<uint8_t> MaskOf(const Image& picture);

// The colour of its own that a name gets for an automatic fill: a hue from
// the name's hash at the saturation and value given (0 to 1).
uint32_t NameColour(std::string_view name, double saturation, double value);

// A face's change of colour applied to one colour.
uint32_t VariantColour(uint32_t colour, const VariantLook& variant);

bool WritePicture(const std::string& path, const Image& image, std::string& error);  // by extension: PNG or JPEG
bool WriteBytes(const std::string& path, const void* bytes, size_t size, std::string& error);

}  // namespace content
