/*
 * The back buffer keeps one side of the game picture and stretches the other to the desktop's
 * aspect, and the offset halves the extra.
 */
#include "platform/letterbox.h"

TPoint LetterboxBackBuffer(int width, int height, int desktopWidth, int desktopHeight) {
  if (width <= 0 || height <= 0 || desktopWidth <= 0 || desktopHeight <= 0) return {width, height};
  float d = static_cast<float>(desktopWidth) / static_cast<float>(desktopHeight) -
            static_cast<float>(width) / static_cast<float>(height);
  // 800x600 on 1920x1080: 1.78 - 1.33 is above 0.05, so 600 * 1920 / 1080 gives 1066x600 and an
  // offset of (133, 0).
  if (d > 0.05f) return {static_cast<int>(static_cast<long long>(height) * desktopWidth / desktopHeight), height};
  if (d < -0.05f) return {width, static_cast<int>(static_cast<long long>(width) * desktopHeight / desktopWidth)};
  return {width, height};
}

TPoint LetterboxOffset(int backBufferWidth, int backBufferHeight, int width, int height) {
  int dx = backBufferWidth - width, dy = backBufferHeight - height;
  if (dx < 0 || dy < 0) return {0, 0};
  return {dx / 2, dy / 2};
}

bool WindowFits(int width, int height, int desktopWidth, int desktopHeight, int frameWidth, int frameHeight) {
  return width < desktopWidth - frameWidth && height < desktopHeight - frameHeight;
}
