// Every test program runs headless: offscreen video and the dummy sound
// driver, unless the environment already names drivers. Set here rather than
// through ctest, whose test discovery keeps only the first of two variables.
#include <cstdlib>

namespace {

const bool gHeadless = [] {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

}  // namespace
