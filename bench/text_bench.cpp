// A screenful of text (about 1,850 characters in 12 blocks of three faces
// and four sizes from 12 to 21 pixels, with bold and italic runs) at
// 800 x 600:
// - laying it out;
// - drawing it every frame with a warm glyph cache, through the renderer's
//   front end alone (a back end that draws nothing, so no glyph pages: the
//   spans);
// - drawing and presenting it every frame on the offscreen device, from the
//   glyph pages and, as before them, from the spans: the main thread's CPU
//   time per frame, the figure compared with LOVE's printf of the same text
//   (bench/love/compare text);
// - every glyph of it rasterised cold by the engine's rasteriser, replayed
//   warm from the glyph cache, and rendered by FreeType's FT_Outline_Render
//   from the same outlines at the same sizes.
//
// Run by hand: build/bench/bench_text (headless unless a video driver is named).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include <time.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/files/pathalias.h"
#include "devicerig.h"
#include "core/render/nullbackend.h"
#include "core/render/renderer.h"
#include "core/text/fontcache.h"
#include "core/text/glyphrasteriser.h"
#include "core/text/minivecdraw.h"
#include "core/text/textlayout.h"
#include "core/text/vecfont.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
const char* const kFaces[3] = {"__DEFAULT", "fonts/serif.mvec", "fonts/mono.mvec"};
const char* const kFaceFiles[3] = {QZ_FONT_SOURCE_DIR "/DejaVuSans.ttf", QZ_FONT_SOURCE_DIR "/DejaVuSerif.ttf",
                                   QZ_FONT_SOURCE_DIR "/DejaVuSansMono.ttf"};

const char* const kParagraph =
    "The harbour lay quiet under a pale sky; <b>gulls</b> wheeled over the masts while the tide turned. "
    "Ropes, crates and <i>lanterns</i> waited on the quay for the evening ship.";

// 12 blocks of about 170 characters: 2,000 characters on the screen.
struct Screenful {
  Screenful() {
    SetAlias("fonts/serif.mvec", QZ_BENCH_SERIF);
    SetAlias("fonts/mono.mvec", QZ_BENCH_MONO);
    for (int i = 0; i < 12; ++i) {
      const int size = 12 + (i % 4) * 3;
      layouts.push_back(std::make_unique<TTextLayout>(kParagraph, 250, 140, 0, kFaces[i % 3], size,
                                                      TColor(1, 1, 1, 1)));
      positions.emplace_back(float(10 + (i % 3) * 265), float(10 + (i / 3) * 148));
    }
    for (auto& l : layouts)
      for (const TTextLine& line : l->GetLines())
        for (const TTextRun& run : line.runs) characters += run.last - run.first + 1;
  }
  void Draw() {
    for (size_t i = 0; i < layouts.size(); ++i) layouts[i]->Draw(positions[i], float(kHeight), 1.0f, 1.0f);
  }
  std::vector<std::unique_ptr<TTextLayout>> layouts;
  std::vector<TVec2> positions;
  int characters = 0;
};

// Every glyph the screenful draws: its outline and scale, and its face.
struct Glyph {
  TOutline outline;
  float scale;
  int face;
  int phase;
  FT_UInt ftIndex = 0;
};

std::vector<Glyph> GlyphsOf(Screenful& s) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < s.layouts.size(); ++i) {
    const TTextLayout& l = *s.layouts[i];
    for (const TTextLine& line : l.GetLines())
      for (const TTextRun& run : line.runs)
        for (int32_t k = run.first; k <= run.last; ++k) {
          const int32_t g = run.font->FindGlyph(l.GetChars()[size_t(k)]);
          if (g >= 0)
            glyphs.push_back({run.font->GetGlyphOutline(g), run.scale, int(i % 3), int(glyphs.size() % 4)});
        }
  }
  return glyphs;
}

class NullBackend : public TNullBackend {
 public:
  bool BeginDraw() override { return true; }
  uint32_t GetMaxPrimitiveCount() override { return 1048575; }
  void DrawVertices(int, const TVertexSet& set) override {
    ++draws;
    benchmark::DoNotOptimize(set.GetVertices());
  }
  uint64_t draws = 0;
};

struct FrontEnd {
  FrontEnd() {
    SetRendererBackendFactory([this] {
      auto made = std::make_unique<NullBackend>();
      backend = made.get();
      return made;
    });
    DestroyRenderer();
    renderer = GetRenderer();
    renderer->SetOption("initcache", "1");
    renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
    DestroyMiniVecDraw();
  }
  ~FrontEnd() {
    DestroyMiniVecDraw();
    DestroyRenderer();
    SetRendererBackendFactory(nullptr);
  }
  NullBackend* backend = nullptr;
  TRenderer* renderer = nullptr;
};

// The renderer on the offscreen device, the drawer calibrated on it.
struct OnDevice : DeviceRig {
  OnDevice() : DeviceRig(kWidth, kHeight) {
    DestroyMiniVecDraw();
    if (device) CalibrateMiniVecDraw();
  }
  ~OnDevice() { DestroyMiniVecDraw(); }
};

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void Frame(TRenderer* renderer, Screenful& s) {
  renderer->BeginDraw();
  renderer->Begin2d();
  s.Draw();
  renderer->End2d();
  renderer->EndDraw();
}

void ReportCache(benchmark::State& state, const Screenful& s) {
  TQzMiniVecDraw* drawer = GetMiniVecDraw();
  state.counters["chars"] = s.characters;
  state.counters["cache_glyphs"] = double(drawer->GetCache().GetGlyphCount());
  state.counters["cache_KiB"] = double(drawer->GetCache().GetByteSize()) / 1024.0;
  state.counters["rasterised_in_loop"] = 0;
}

void BM_Layout(benchmark::State& state) {
  Screenful s;
  const TString a = kParagraph, b = TString(kParagraph) + " ";
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    for (auto& l : s.layouts) l->SetText(flip ? b : a);
  }
  state.counters["chars"] = s.characters;
}

void BM_FrameWarmFrontEnd(benchmark::State& state) {
  FrontEnd rig;
  Screenful s;
  Frame(rig.renderer, s);  // fills the glyph cache
  const size_t before = GetMiniVecDraw()->GetRasteriseCount();
  rig.backend->draws = 0;
  for (auto _ : state) Frame(rig.renderer, s);
  ReportCache(state, s);
  state.counters["rasterised_in_loop"] = double(GetMiniVecDraw()->GetRasteriseCount() - before);
  state.counters["draws/frame"] = double(rig.backend->draws) / double(state.iterations());
}

// Frames as the game draws them: cleared, the screenful drawn, presented;
// every kFrames frames one pixel is read back, which waits until they are
// really drawn. cpu_ms/frame is the main thread's own CPU time (the
// rasteriser's worker threads are not in it).
void BM_ScreenfulOnDevice(benchmark::State& state) {
  constexpr int kFrames = 10;
  OnDevice rig;
  if (!rig.device) {
    state.SkipWithError("no graphics device");
    return;
  }
  const bool pages = state.range(0) != 0;
  GetMiniVecDraw()->SetGlyphPages(pages);
  Screenful s;
  TRenderer* renderer = rig.renderer;
  sys::gfx::Device* device = rig.device.get();
  auto frame = [&] {
    renderer->BeginDraw();
    device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    renderer->Begin2d();
    s.Draw();
    renderer->End2d();
    renderer->EndDraw();
    device->Present();
  };
  uint32_t pixel = 0;
  for (int i = 0; i < kFrames; ++i) frame();  // fills the glyph cache and the pages
  device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);
  const size_t before = GetMiniVecDraw()->GetRasteriseCount();
  double cpu = 0, wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double cpuStart = ThreadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) frame();
    device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);
    cpu += ThreadCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    frames += kFrames;
  }
  benchmark::DoNotOptimize(pixel);
  ReportCache(state, s);
  state.counters["rasterised_in_loop"] = double(GetMiniVecDraw()->GetRasteriseCount() - before);
  state.counters["glyph_pages"] = GetMiniVecDraw()->GetPages().GetPageCount();
  if (frames == 0) return;
  state.counters["ms/frame"] = wall * 1e3 / double(frames);
  state.counters["cpu_ms/frame"] = cpu * 1e3 / double(frames);
}

void PerGlyph(benchmark::State& state, size_t glyphs) {
  state.counters["glyphs"] = double(glyphs);
  state.counters["ns/glyph"] = benchmark::Counter(double(glyphs) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every glyph of the screenful rasterised from its outline, no cache.
void BM_GlyphsColdEngine(benchmark::State& state) {
  Screenful s;
  std::vector<Glyph> glyphs = GlyphsOf(s);
  TGlyphRasteriser rasteriser;
  std::vector<TGlyphSpan> spans;
  size_t total = 0;
  for (auto _ : state) {
    for (const Glyph& g : glyphs) {
      TGlyphSettings settings;
      settings.scaleX = settings.scaleY = g.scale;
      spans.clear();
      rasteriser.Rasterise(g.outline.program, g.outline.length, settings, g.phase, 0, spans);
      total += spans.size();
    }
  }
  PerGlyph(state, glyphs.size());
  state.counters["spans/glyph"] = double(total) / double(glyphs.size()) / double(state.iterations());
}

// Every glyph replayed from a warm cache into vertices (a back end that
// draws nothing).
void BM_GlyphsWarmEngine(benchmark::State& state) {
  FrontEnd rig;
  Screenful s;
  std::vector<Glyph> glyphs = GlyphsOf(s);
  TQzMiniVecDraw* drawer = GetMiniVecDraw();
  auto pass = [&] {
    rig.renderer->BeginDraw();
    rig.renderer->Begin2d();
    drawer->Begin(0, 0);
    for (const Glyph& g : glyphs) {
      drawer->Settings().scaleX = drawer->Settings().scaleY = g.scale;
      drawer->DrawGlyph(g.outline, 400 + g.phase, 300);
    }
    drawer->End();
    rig.renderer->End2d();
    rig.renderer->EndDraw();
  };
  pass();
  for (auto _ : state) pass();
  PerGlyph(state, glyphs.size());
}

// The screenful's glyphs in FreeType: the same three faces from their font
// files, each glyph by character at the pixel size the engine draws it.
struct FreeTypeGlyphs {
  struct Job {
    FT_Face face;
    FT_UInt index;
    FT_UInt ppem;
  };
  explicit FreeTypeGlyphs(Screenful& s) {
    FT_Init_FreeType(&library);
    for (int f = 0; f < 3; ++f) FT_New_Face(library, kFaceFiles[f], 0, &faces[f]);
    std::vector<Glyph> glyphs = GlyphsOf(s);
    size_t n = 0;
    for (size_t i = 0; i < s.layouts.size(); ++i) {
      const TTextLayout& l = *s.layouts[i];
      for (const TTextLine& line : l.GetLines())
        for (const TTextRun& run : line.runs)
          for (int32_t k = run.first; k <= run.last; ++k) {
            const uint32_t c = l.GetChars()[size_t(k)];
            if (run.font->FindGlyph(c) < 0) continue;
            FT_Face face = faces[i % 3];
            // The engine's scale is quarter pixels per 1/128 em.
            jobs.push_back({face, FT_Get_Char_Index(face, c), FT_UInt(glyphs[n++].scale * 32.0f + 0.5f)});
          }
    }
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
    params.gray_spans = [](int, int count, const FT_Span*, void* user) { *static_cast<size_t*>(user) += size_t(count); };
    params.user = &spans;
  }
  ~FreeTypeGlyphs() {
    for (FT_Face f : faces) FT_Done_Face(f);
    FT_Done_FreeType(library);
  }
  // Loads and scales the glyph into its face's slot.
  static void Load(const Job& j) {
    FT_Set_Pixel_Sizes(j.face, 0, j.ppem);
    FT_Load_Glyph(j.face, j.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
  }
  FT_Library library = nullptr;
  FT_Face faces[3] = {};
  std::vector<Job> jobs;
  FT_Raster_Params params{};
  size_t spans = 0;
};

// FreeType's rasteriser on the same outlines at the same sizes: the
// outlines loaded and scaled beforehand, FT_Outline_Render with anti-aliased
// spans (as the engine makes spans) timed.
void BM_GlyphsFreeType(benchmark::State& state) {
  Screenful s;
  FreeTypeGlyphs ft(s);
  std::vector<FT_Outline> outlines;
  for (const FreeTypeGlyphs::Job& j : ft.jobs) {
    FreeTypeGlyphs::Load(j);
    FT_Outline copy;
    FT_Outline_New(ft.library, FT_UInt(j.face->glyph->outline.n_points), j.face->glyph->outline.n_contours, &copy);
    FT_Outline_Copy(&j.face->glyph->outline, &copy);
    outlines.push_back(copy);
  }
  for (auto _ : state)
    for (FT_Outline& o : outlines) FT_Outline_Render(ft.library, &o, &ft.params);
  PerGlyph(state, outlines.size());
  state.counters["spans/glyph"] = double(ft.spans) / double(outlines.size()) / double(state.iterations());
  for (FT_Outline& o : outlines) FT_Outline_Done(ft.library, &o);
}

// FreeType from the font file as a program would use it cold: each glyph's
// outline loaded and scaled (FT_Load_Glyph, no hinting), then rendered.
void BM_GlyphsFreeTypeLoadAndRender(benchmark::State& state) {
  Screenful s;
  FreeTypeGlyphs ft(s);
  for (auto _ : state)
    for (const FreeTypeGlyphs::Job& j : ft.jobs) {
      FreeTypeGlyphs::Load(j);
      FT_Outline_Render(ft.library, &j.face->glyph->outline, &ft.params);
    }
  PerGlyph(state, ft.jobs.size());
}

}  // namespace

BENCHMARK(BM_Layout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWarmFrontEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenfulOnDevice)->ArgName("pages")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlyphsColdEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphsWarmEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphsFreeType)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphsFreeTypeLoadAndRender)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) { return RunHeadless(argc, argv); }
