/*
 * Measures where a particle effect stays on the game area by running its script against a renderer
 * that counts instead of drawing. Measure runs the effect several times with different seeds, lets
 * each run warm up uncounted, then steps and draws it while TCountingRenderer adds up the frames
 * in which each pixel is covered. One counter serves all the runs, so its counts add up across
 * them. At the end the counts are cut at a threshold into a mask, and Parts turns the mask into
 * boxes.
 */
#include "effectarea.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/base/random.h"
#include "core/files/pathalias.h"
#include "core/particles/2dparticlerenderer.h"
#include "core/particles/luaparticlesystem.h"
#include "core/script/script.h"

namespace effectarea {
namespace {

// The place and up direction an effect sprite hands its effect.
class TFixedVector : public TParticleFunction {
 public:
  TFixedVector(float x, float y) : mValue{x, y} {}
  int GetResultWidth(int, const uint8_t*) const override { return 2; }
  // Ignores the particle and its arguments, so each evaluation gives the same two floats, matching
  // the width reported above.
  bool Evaluate(TParticleState&, TParticleEvalContext& context) override { return context.PushResult(mValue, 2); }

 private:
  float mValue[2];
};

// Counts, for every pixel, the frames a visible particle lies on it. The
// records are the 2D renderer's: position, up vector, scale, colour.
class TCountingRenderer : public TParticleRenderer {
 public:
  TCountingRenderer()
      : counts(static_cast<size_t>(kAreaWidth) * kAreaHeight, 0), stamps(static_cast<size_t>(kAreaWidth) * kAreaHeight, 0) {}

  void Render(const TVec3& origin, float opacity, const TQzLinkList<float*>& live, int32_t) override {
    // Warm-up draws return before frame moves on, so they leave no trace in the counts.
    if (!counting) return;
    // Raised before use, so the first counted frame is 1 and cannot match the zeros the stamps
    // start with.
    ++frame;
    for (const float* record : live) {
      if (record[8] * opacity < minAlpha) continue;
      const float sx = imageWidth * record[4], sy = imageHeight * record[4];
      // Half extents of the turned picture: at scale 1 a 32 x 16 picture with up (0, -1) gets hx
      // 16 and hy 8, and with up (1, 0) they swap to 8 and 16.
      const float ux = std::fabs(record[2]), uy = std::fabs(record[3]);
      // The quad turned by its up vector, as an ellipse in its bounds: the
      // particle pictures are round.
      const float hx = 0.5f * (uy * sx + ux * sy), hy = 0.5f * (uy * sy + ux * sx);
      const float cx = record[0] + origin.x, cy = record[1] + origin.y;
      // Written as !(hx > 0) so that NaN is refused along with zero, which would be divided by
      // below. The centre must be finite before it is cast to int.
      if (!(hx > 0) || !(hy > 0) || !std::isfinite(cx) || !std::isfinite(cy)) continue;
      // Clamping keeps the indices inside the arrays. A particle wholly outside leaves an empty
      // range: cx -50 with hx 10 gives left 0 and right -40.
      const int left = std::max(0, static_cast<int>(std::floor(cx - hx)));
      const int right = std::min(kAreaWidth - 1, static_cast<int>(std::ceil(cx + hx)));
      const int top = std::max(0, static_cast<int>(std::floor(cy - hy)));
      const int bottom = std::min(kAreaHeight - 1, static_cast<int>(std::ceil(cy + hy)));
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
          const float dx = (x + 0.5f - cx) / hx, dy = (y + 0.5f - cy) / hy;
          const size_t at = static_cast<size_t>(y) * kAreaWidth + static_cast<size_t>(x);
          // Each pixel counts once a frame, however many particles lie on it.
          if (dx * dx + dy * dy <= 1.0f && stamps[at] != frame) {
            stamps[at] = frame;
            ++counts[at];
          }
        }
    }
  }
  // The picture and options are not needed for counting; Measure sets the picture's size on the
  // counter itself.
  void SetImage(const std::shared_ptr<TTexture>&) override {}
  void SetOption(const TString&, const float*) override {}
  const float* GetChannelDefaults() const override { return mShape.GetChannelDefaults(); }
  int GetChannelFloatCount() const override { return mShape.GetChannelFloatCount(); }
  const TString& GetChannelDeclarations() const override { return mShape.GetChannelDeclarations(); }

  std::vector<uint32_t> counts, stamps;
  uint32_t frame = 0;
  float imageWidth = 1, imageHeight = 1;
  float minAlpha = 0.2f;
  bool counting = false;

 private:
  T2dParticleRenderer mShape;  // the channels every 2D effect is written for
};

bool PngSize(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N') return false;
  // PNG stores its sizes with the high byte first: the bytes 0, 0, 1, 44 make 300. A value with
  // the top bit set turns negative and fails the check below.
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  width = be32(16);
  height = be32(20);
  return width > 0 && height > 0;
}

// The connected parts of the mask (eight neighbours), each as its bounds.
std::vector<Box> Parts(const std::vector<uint8_t>& mask) {
  std::vector<Box> boxes;
  std::vector<uint8_t> seen(mask.size(), 0);
  // An explicit stack instead of recursion, since one part can span the whole area. Pixels are
  // marked seen when pushed, so each enters the stack at most once.
  std::vector<int> stack;
  for (int start = 0; start < kAreaWidth * kAreaHeight; ++start) {
    if (!mask[static_cast<size_t>(start)] || seen[static_cast<size_t>(start)]) continue;
    int left = kAreaWidth, top = kAreaHeight, right = -1, bottom = -1;
    stack.assign(1, start);
    seen[static_cast<size_t>(start)] = 1;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % kAreaWidth, y = at / kAreaWidth;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= kAreaWidth || ny >= kAreaHeight) continue;
          const size_t next = static_cast<size_t>(ny) * kAreaWidth + static_cast<size_t>(nx);
          if (mask[next] && !seen[next]) {
            seen[next] = 1;
            stack.push_back(static_cast<int>(next));
          }
        }
    }
    // right and bottom are inclusive, hence the + 1: columns 3 to 5 make a width of 3.
    boxes.push_back({left, top, right - left + 1, bottom - top + 1});
  }
  return boxes;
}

}  // namespace

bool Measure(const std::string& dataFolder, const std::string& script, int x, int y, Coverage& coverage,
             std::string& error, const Options& options) {
  // Cleared first, so a failed call leaves no earlier result behind.
  coverage = Coverage();
  const std::filesystem::path effects = std::filesystem::path(dataFolder) / "effects";
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(effects, failed))
    SetAlias(TString("effects/" + entry.path().filename().string()), TString(entry.path().string()));
  // A folder that cannot be opened gives an empty loop with the error set, so it is checked only
  // here.
  if (failed) {
    error = effects.string() + ": " + failed.message();
    return false;
  }
  TCountingRenderer counter;
  counter.minAlpha = options.minAlpha;
  int frames = 0;
  for (int run = 0; run < options.runs; ++run) {
    TLuaParticleSystem system(&counter);
    // The generator is shared between systems, so each run sets its own seed before loading
    // anything: the runs differ, yet a repeated measurement starts from the same seeds.
    TLuaParticleSystem::GetSharedRandom().Seed(20240601u + static_cast<uint32_t>(run));
    system.AddParameter("dLocus", std::make_shared<TFixedVector>(static_cast<float>(x), static_cast<float>(y)));
    system.AddParameter("dUp", std::make_shared<TFixedVector>(0.0f, -1.0f));
    // The picture it names decides how large each particle is drawn.
    if (!system.LoadScriptText(TString("local set = SetTexture\n"
                                       "function SetTexture(name) gMeasuredPicture = name; set(name) end\n"))) {
      error = "the effect state refuses the picture hook";
      return false;
    }
    // Has to follow the hook, so that the script's SetTexture calls go through the wrapper. If it
    // names several pictures while loading, the last one counts.
    if (!system.LoadScript(TString(script))) {
      error = script + " does not run";
      return false;
    }
    if (TScript* lua = system.GetScript()) {
      lua_State* L = lua->GetOwnState();
      lua_getglobal(L, "gMeasuredPicture");
      if (lua_isstring(L, -1)) {
        int w = 0, h = 0;
        // Copied while the value is still on the Lua stack, because the pointer may not outlive
        // the pop.
        const std::string picture = lua_tostring(L, -1);
        if (PngSize(dataFolder + "/" + picture + ".png", w, h)) {
          counter.imageWidth = static_cast<float>(w);
          counter.imageHeight = static_cast<float>(h);
        }
      }
      // Balances lua_getglobal, which pushes a value even when the global is nil.
      lua_pop(L, 1);
    }
    counter.counting = false;
    // stepMs must be above zero for these loops to end.
    for (int ms = 0; ms < options.warmupMs; ms += options.stepMs) {
      system.Update(options.stepMs);
      system.Draw(TVec3(0, 0, 0));
    }
    counter.counting = true;
    for (int ms = 0; ms < options.sampleMs; ms += options.stepMs, ++frames) {
      system.Update(options.stepMs);
      system.Draw(TVec3(0, 0, 0));
    }
  }
  coverage.mask.assign(counter.counts.size(), 0);
  // With the default options each run has 6000 / 16 = 375 frames, eight runs 3000, and a pixel
  // needs 750 of them. The floor of 1 keeps untouched pixels out of the mask when share is zero.
  const float needed = std::max(1.0f, options.share * static_cast<float>(frames));
  for (size_t i = 0; i < counter.counts.size(); ++i) coverage.mask[i] = counter.counts[i] >= needed;
  coverage.boxes = Parts(coverage.mask);
  return true;
}

}  // namespace effectarea
