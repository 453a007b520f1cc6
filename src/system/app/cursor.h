#pragma once
// The hardware cursor: a picture with a hot spot, shown or hidden.
#include <cstdint>
#include <vector>

struct SDL_Cursor;

namespace sys::app {

struct CursorImage {
  std::vector<uint32_t> pixels;  // engine pixels, 0xAARRGGBB words, rows top down
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
};

class HardwareCursor {
 public:
  static constexpr int kMaxSize = 256;

  HardwareCursor() = default;
  ~HardwareCursor() { Release(); }
  HardwareCursor(const HardwareCursor&) = delete;
  HardwareCursor& operator=(const HardwareCursor&) = delete;

  // `pitch` counts pixels. False for a picture that cannot be a cursor (empty,
  // too large, the hot spot outside it); the previous cursor then stays. A
  // video driver without cursors (offscreen) keeps the picture all the same.
  bool SetImage(const uint32_t* pixels, int width, int height, int pitch, int hotX, int hotY);
  // The system's arrow, for when the program lends the pointer to someone else.
  void UseSystemArrow();
  // Acts only when the state changes.
  void Show(bool shown);
  bool IsShown() const { return mShown; }
  // Frees the system cursor (before SDL video goes); the picture stays.
  void Release();
  // The picture last set; empty before the first.
  const CursorImage& Image() const { return mImage; }

 private:
  SDL_Cursor* mCursor = nullptr;
  CursorImage mImage;
  bool mShown = true;
  bool mFailureLogged = false;
};

}  // namespace sys::app
