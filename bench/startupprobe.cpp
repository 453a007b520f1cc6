// Put in front of a program with LD_PRELOAD by the start-up benchmark: when
// the program's first buffer swap returns (or its QZ_STARTUP_FRAMES-th), it
// writes how far the process got to the file named by QZ_STARTUP_REPORT and
// ends the process at once. With QZ_STARTUP_SHOT set, what the window shows
// of each frame up to then is written first to "<QZ_STARTUP_SHOT><frame>.ppm",
// a binary PPM (for checking what the first frames show).
//
// The report is one line: monotonic clock (ns), process CPU time of all
// threads (ns), CPU time of the presenting thread (ns), minor and major page
// faults so far.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

long long Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

using ReadPixelsFn = void (*)(int, int, int, int, unsigned, unsigned, void*);
using GetIntegervFn = void (*)(unsigned, int*);

// An OpenGL function through SDL, which also finds it when the program does
// not link OpenGL itself.
void* GlFunction(const char* name) {
  using GetProcAddressFn = void* (*)(const char*);
  static auto getProcAddress = reinterpret_cast<GetProcAddressFn>(dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress"));
  return getProcAddress ? getProcAddress(name) : nullptr;
}

// What the window shows, bottom row last, as a PPM.
void WriteShot(void* window, const char* path) {
  auto readPixels = reinterpret_cast<ReadPixelsFn>(GlFunction("glReadPixels"));
  auto getIntegerv = reinterpret_cast<GetIntegervFn>(GlFunction("glGetIntegerv"));
  auto bindFramebuffer = reinterpret_cast<void (*)(unsigned, unsigned)>(GlFunction("glBindFramebuffer"));
  using DrawableSizeFn = void (*)(void*, int*, int*);
  auto drawableSize = reinterpret_cast<DrawableSizeFn>(dlsym(RTLD_DEFAULT, "SDL_GL_GetDrawableSize"));
  if (!readPixels || !getIntegerv || !bindFramebuffer || !drawableSize) return;
  int w = 0, h = 0;
  drawableSize(window, &w, &h);
  if (w <= 0 || h <= 0) return;
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  int saved[2] = {0, 0};
  getIntegerv(0x0D05 /* GL_PACK_ALIGNMENT */, &saved[0]);
  getIntegerv(0x8CAA /* GL_READ_FRAMEBUFFER_BINDING */, &saved[1]);
  auto pixelStore = reinterpret_cast<void (*)(unsigned, int)>(GlFunction("glPixelStorei"));
  if (pixelStore) pixelStore(0x0D05, 1);
  bindFramebuffer(0x8CA8 /* GL_READ_FRAMEBUFFER */, 0);
  readPixels(0, 0, w, h, 0x1907 /* GL_RGB */, 0x1401 /* GL_UNSIGNED_BYTE */, rgb.data());
  bindFramebuffer(0x8CA8, static_cast<unsigned>(saved[1]));
  if (pixelStore) pixelStore(0x0D05, saved[0]);
  FILE* file = std::fopen(path, "wb");
  if (!file) return;
  std::fprintf(file, "P6\n%d %d\n255\n", w, h);
  for (int y = h - 1; y >= 0; --y) std::fwrite(rgb.data() + static_cast<size_t>(y) * w * 3, 1, w * 3, file);
  std::fclose(file);
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
  static auto real = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  static int frame = 0;
  static const int lastFrame = [] {
    const char* frames = std::getenv("QZ_STARTUP_FRAMES");
    return frames && std::atoi(frames) > 0 ? std::atoi(frames) : 1;
  }();
  ++frame;
  if (const char* shot = std::getenv("QZ_STARTUP_SHOT"); shot && *shot)
    WriteShot(window, (std::string(shot) + std::to_string(frame) + ".ppm").c_str());
  if (real) real(window);
  if (frame < lastFrame) return;
  const long long wall = Now(CLOCK_MONOTONIC);
  const long long process = Now(CLOCK_PROCESS_CPUTIME_ID);
  const long long thread = Now(CLOCK_THREAD_CPUTIME_ID);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  if (const char* report = std::getenv("QZ_STARTUP_REPORT"); report && *report) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%lld %lld %lld %ld %ld\n", wall, process, thread,
                                usage.ru_minflt, usage.ru_majflt);
    const int fd = open(report, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t written = write(fd, line, n);
      close(fd);
    }
  }
  _exit(0);
}
