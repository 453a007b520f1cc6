#pragma once
// Where the back buffer is shown in a window of another size: scaled to fit,
// its aspect kept and centred, with bars on the spare sides, or stretched over
// the whole window; and the way back from window pixels to back-buffer pixels
// for the pointer.
namespace sys::app {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// A rectangle in window pixels, rows from the top.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest picture of the back buffer's aspect that fits the window,
// centred. A back buffer without area gives the whole window, a window
// without area an empty picture.
PictureRect FitPicture(int backBufferWidth, int backBufferHeight, int windowWidth, int windowHeight);
// Stretched: the whole window, whatever the aspect; otherwise FitPicture.
PictureRect PlacePicture(int backBufferWidth, int backBufferHeight, int windowWidth, int windowHeight,
                         bool stretched);

// The back-buffer pixel under the middle of a window pixel; outside the
// picture (on the bars) it lies outside the back buffer.
Point WindowToBackBuffer(Point window, const PictureRect& picture, int backBufferWidth, int backBufferHeight);
// The window pixel at the middle of a back-buffer pixel.
Point BackBufferToWindow(Point backBuffer, const PictureRect& picture, int backBufferWidth, int backBufferHeight);

}  // namespace sys::app
