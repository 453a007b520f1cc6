// Drawing a laid-out text: each visible line's runs, an outline pass then a
// fill pass, glyph by glyph through the glyph drawer; cursor bars and
// underlines as small filled boxes.
#include <cmath>
#include <vector>

#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/text/textlayout.h"
#include "core/text/vecfont.h"

namespace {

// A filled box as an outline program, in font units.
std::vector<uint8_t> BoxProgram(float x0, float y0, float x1, float y1) {
  // The clamp keeps the value times 128 inside a signed 16-bit number: 255 becomes 32640. The low
  // byte goes first, as 11 gives 1408, stored as 0x80, 0x05.
  auto put = [](std::vector<uint8_t>& p, uint8_t op, float x, float y) {
    p.push_back(op);
    for (float v : {x, y}) {
      const int16_t f = int16_t(std::lround(std::fmax(-255.0f, std::fmin(255.0f, v)) * 128.0f));
      p.push_back(uint8_t(uint16_t(f) & 0xFF));
      p.push_back(uint8_t(uint16_t(f) >> 8));
    }
  };
  // Colour 1 is among the indices DrawRun sets, so the box takes the colour of the run being
  // drawn. The path returns to its first corner to close the shape.
  std::vector<uint8_t> p = {kOutlineLeftColor, 1};
  put(p, kOutlineMoveTo, x0, y0);
  put(p, kOutlineLineTo, x1, y0);
  put(p, kOutlineLineTo, x1, y1);
  put(p, kOutlineLineTo, x0, y1);
  put(p, kOutlineLineTo, x0, y0);
  p.push_back(kOutlineEnd);
  return p;
}

}  // namespace

void TTextLayout::Draw(const TVec2& position, float visibleHeight, float scale, float alpha,
                       const std::shared_ptr<TTexture>& target) {
  if (scale < 0) return;
  float x = position.x, y = position.y;
  if (!target) {
    if (TRenderer* renderer = FindRenderer()) {
      const TRect viewport = renderer->GetViewport();
      x += float(viewport.left);
      y += float(viewport.top);
    }
    if (TPlatform* platform = TPlatform::GetInstance()) {
      const TPoint offset = platform->GetScreenOffset();
      x += float(offset.x);
      y += float(offset.y);
      float viewScale = 1.0f;
      // The offsets are added before this step, so they are scaled together with the position.
      if (platform->GetViewScale(viewScale) && viewScale > 0) {
        x *= viewScale;
        y *= viewScale;
        scale *= viewScale;
      }
    }
  }
  TQzMiniVecDraw* drawer = GetMiniVecDraw();
  drawer->Begin(x, y, target);
  // DrawRun subtracts this origin from every pen position, so it must equal what Begin was given.
  mDrawX = x;
  mDrawY = y;
  mDrawScale = scale;
  const int first = std::max(0, int(mFirstVisible));
  const float fraction = mFirstVisible - float(int(mFirstVisible));
  float lineY = float(mVerticalBase) + mVerticalOffset - fraction * float(mSize) * (mScaleMode ? 1.0f : scale);
  for (size_t i = size_t(first); i < mLines.size(); ++i) {
    const TTextLine& line = mLines[i];
    // The test value is the line's approximate lower edge. A line cut by the top is still drawn,
    // while one whose edge passes visibleHeight is skipped: in scale mode lineY 40, size 16 and
    // scale 2 give 112, too low for a height of 100.
    const float test = mScaleMode ? (lineY + float(mSize)) * scale : lineY + scale * float(line.height);
    if (test >= 0 && test <= visibleHeight) {
      const float top = y + (mScaleMode ? lineY * scale : lineY);
      // The outline goes first so that the run's fill lies over it.
      for (const TTextRun& run : line.runs) {
        DrawRun(line, run, x, top, scale, alpha, true);
        DrawRun(line, run, x, top, scale, alpha, false);
      }
    }
    lineY += float(mLineSpacing + line.height);
  }
  drawer->End();
}

void TTextLayout::DrawRun(const TTextLine& line, const TTextRun& run, float x, float top, float scale, float alpha,
                          bool outline) {
  TVecFont* font = run.font;
  if (!font || run.last < run.first) return;
  if (outline && run.outlineSize <= 0) return;
  TQzMiniVecDraw* drawer = GetMiniVecDraw();
  TGlyphSettings& settings = drawer->Settings();

  // The pen starts at the run's place on the line's baseline, turned about
  // the rotation origin.
  const float lineStartX = x + float(line.anchor) + line.offset * scale;
  // startX is in pixels but italicShift in quarter pixels: 10 and 6 at scale 2 put the pen (10 +
  // 1.5) * 2 = 23 pixels from the line's start.
  float penX = lineStartX + (float(run.startX) + run.italicShift / 4.0f) * scale;
  float penY = top + scale * float(line.baseline) / 4.0f;
  if (run.outlineTrack == 1) penY += scale * line.outlineAllowance;
  float startX = lineStartX, startY = penY;
  // The centre is built from mDrawY, not from this line's top, so all lines turn about one point.
  // With mCos 0 and mSin 1, a point 10 pixels right of the centre lands 10 pixels below it.
  if (mSin != 0) {
    const float ox = x - float(mOriginX) * scale, oy = mDrawY - float(mOriginY) * scale;
    auto turn = [&](float& px, float& py) {
      const float dx = px - ox, dy = py - oy;
      px = ox + dx * mCos - dy * mSin;
      py = oy + dx * mSin + dy * mCos;
    };
    turn(penX, penY);
    turn(startX, startY);
  }
  const float runStartX = penX, runStartY = penY;

  // The empty test keeps runs without a link from matching an empty hover link.
  const bool hovered = run.linkId.IsNotEmpty() && run.linkId == mHoverLink;
  const TColor color = outline ? run.outlineColor : hovered ? run.linkColor : run.color;
  for (int index : {1, kPenColor0, kPenColor1}) drawer->SetPenColor(index, color, alpha);
  settings.italic = run.italic;
  settings.cosine = mCos;
  settings.sine = mSin;
  settings.pen[1] = 0;
  if (outline)
    settings.pen[0] = run.outlineSize * scale;
  else if (run.bold || font->GetStyleFlag())
    settings.pen[0] = float(run.size) * scale * 0.0125f * font->GetScale();
  else
    settings.pen[0] = 0;
  // Each glyph on track 1 advances further by twice the outline size: 1.5 gives 12 quarter pixels,
  // or 3 pixels at scale 1.
  const float wideExtra = run.outlineTrack == 1 ? run.outlineSize * 8.0f : 0.0f;
  const int32_t originQX = int32_t(mDrawX * 4.0f), originQY = int32_t(mDrawY * 4.0f);

  float advances = 0;
  const size_t n = mChars.size();
  for (size_t k = size_t(run.first); k <= size_t(run.last) && k < n; ++k) {
    uint32_t c = mChars[k];
    // A backslash is not drawn; the character after it is, whatever it is. A backslash that ends
    // the text has nothing to escape and is drawn itself.
    if (c == '\\' && k + 1 < n) c = mChars[++k];
    const int32_t g = font->FindGlyph(c);
    if (g < 0) continue;
    settings.scaleX = run.scale * scale;
    // Only the height is reduced for an overtall glyph, so its width still agrees with its
    // advance.
    settings.scaleY = run.scale * scale * font->GetGlyphScale(g);
    // The pen itself stays in floating point and only the drawn position is rounded, so rounding
    // errors do not add up along the run.
    const int32_t qx = int32_t(std::lround(penX * 4.0f)) - originQX;
    const int32_t qy = int32_t(std::lround(penY * 4.0f)) - originQY;
    drawer->DrawGlyph(font->GetGlyphOutline(g), qx, qy);
    const float advance = (font->GetAdvance(g) * run.scale + wideExtra) * scale / 4.0f;
    advances += font->GetAdvance(g);
    penX += mCos * advance;
    penY += mSin * advance;
  }
  if (outline) return;
  // A tab position counts from the line's start, not the run's, and here it moves only the cursor
  // bar: 80 places it 20 pixels along the turned baseline at scale 1.
  if (run.tabPosition) {
    const float along = float(run.tabPosition) / 4.0f * scale;
    penX = startX + mCos * along;
    penY = startY + mSin * along;
  }
  if (run.cursor) {
    settings.italic = false;
    settings.pen[0] = 0;
    settings.scaleX = 1.0f;
    // Only the height follows the font scale. The bar stays 3 quarter pixels wide at any text
    // size.
    settings.scaleY = run.scale * scale;
    const std::vector<uint8_t> bar = BoxProgram(0, -font->GetAscent(), 3, font->GetDescent());
    drawer->DrawShape(bar.data(), bar.size(), int32_t(std::lround(penX * 4.0f)) - originQX,
                      int32_t(std::lround(penY * 4.0f)) - originQY);
  }
  if (run.underline && advances > 0) {
    // Unrotated, from the run's start, 8 to 11 quarter pixels below the baseline.
    const float width = advances * run.scale * scale;
    settings.italic = false;
    settings.pen[0] = 0;
    settings.cosine = 1;
    settings.sine = 0;
    // The box is always 128 units wide and stretched to the width, which keeps its coordinates
    // within BoxProgram's clamp: a width of 400 gives a factor of 3.125.
    settings.scaleX = width / 128.0f;
    settings.scaleY = 1.0f;
    const std::vector<uint8_t> box = BoxProgram(0, 8, 128, 11);
    drawer->DrawShape(box.data(), box.size(), int32_t(std::lround(runStartX * 4.0f)) - originQX,
                      int32_t(std::lround(runStartY * 4.0f)) - originQY);
  }
}
