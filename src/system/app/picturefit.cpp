/*
 * Computes where the back buffer appears in the window and converts points between the two pixel
 * grids. The rectangle from the placing functions is what both conversions take, so they must get
 * the rectangle and back-buffer size in use. Products are formed in 64 bits and narrowed at the
 * end.
 */
#include "system/app/picturefit.h"

#include <cstdint>

namespace sys::app {

namespace {

// Integer division rounding toward minus infinity, so that the bar left of
// (or above) the picture maps below 0 rather than onto its first pixel.
int64_t FloorDivide(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  // Division truncates toward zero, so a remainder with opposite signs needs one less: -640 / 2880
  // gives 0 and becomes -1.
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

int Clamp(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

}  // namespace

PictureRect FitPicture(int backBufferWidth, int backBufferHeight, int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  if (backBufferWidth <= 0 || backBufferHeight <= 0) return {0, 0, windowWidth, windowHeight};
  const int64_t bw = backBufferWidth, bh = backBufferHeight, ww = windowWidth, wh = windowHeight;
  PictureRect picture;
  // Compares the aspects by cross-multiplying, without fractions. 640x480 in 1920x1080 gives
  // 921600 against 691200, so the height decides: the picture is 1440x1080 at x = 240.
  if (ww * bh <= wh * bw) {  // the width decides: bars above and below
    picture.width = windowWidth;
    // Adding half the divisor rounds to the nearest pixel.
    picture.height = static_cast<int>((bh * ww + bw / 2) / bw);
  } else {  // the height decides: bars left and right
    picture.height = windowHeight;
    picture.width = static_cast<int>((bw * wh + bh / 2) / bh);
  }
  // An extreme aspect can round to 0, as 1000x1 in 100x100 does; one pixel keeps the picture from
  // counting as empty in the conversions.
  if (picture.width < 1) picture.width = 1;
  if (picture.height < 1) picture.height = 1;
  picture.x = (windowWidth - picture.width) / 2;
  picture.y = (windowHeight - picture.height) / 2;
  return picture;
}

PictureRect PlacePicture(int backBufferWidth, int backBufferHeight, int windowWidth, int windowHeight,
                         bool stretched) {
  if (!stretched) return FitPicture(backBufferWidth, backBufferHeight, windowWidth, windowHeight);
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  return {0, 0, windowWidth, windowHeight};
}

Point WindowToBackBuffer(Point window, const PictureRect& picture, int backBufferWidth, int backBufferHeight) {
  // Without area there is no scale and the divisor could be 0, so the point comes back unchanged.
  if (picture.width <= 0 || picture.height <= 0 || backBufferWidth <= 0 || backBufferHeight <= 0) return window;
  // The back-buffer pixel under the window pixel's middle.
  return {Clamp(FloorDivide((2 * (int64_t{window.x} - picture.x) + 1) * backBufferWidth, 2 * int64_t{picture.width})),
          Clamp(FloorDivide((2 * (int64_t{window.y} - picture.y) + 1) * backBufferHeight,
                            2 * int64_t{picture.height}))};
}

Point BackBufferToWindow(Point backBuffer, const PictureRect& picture, int backBufferWidth, int backBufferHeight) {
  if (picture.width <= 0 || picture.height <= 0 || backBufferWidth <= 0 || backBufferHeight <= 0) return backBuffer;
  return {Clamp(picture.x + FloorDivide((2 * int64_t{backBuffer.x} + 1) * picture.width, 2 * int64_t{backBufferWidth})),
          Clamp(picture.y +
                FloorDivide((2 * int64_t{backBuffer.y} + 1) * picture.height, 2 * int64_t{backBufferHeight}))};
}

}  // namespace sys::app
