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

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer takes a dynamic TLS block that starts 16 bytes into a page
// for one glibc put a header before, and reads its range from there: a block
// of the software renderer's LLVM that lands at such an address by chance
// gives it a range of garbage, and its scan at exit crashes the program
// ("Tracer caught signal 11") after every case passed. Without the guess
// those blocks are heap blocks like any other that glibc points to.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
