/*
 * Breaks marked-up text into lines of runs, each run with one style and one font, and answers
 * questions about the result, such as its bounds or the link under a point. Text is decoded to
 * characters once; Layout walks them with the markup parser, measuring in quarter pixels and
 * storing run edges in whole pixels. A setter whose value changed runs Layout again in full. A
 * line's place is a fixed anchor in the box plus an offset that scales, and the vertical place is
 * split the same way.
 */
#include "core/text/textlayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/base/log.h"
#include "core/text/fontcache.h"
#include "core/text/vecfont.h"

namespace {

constexpr uint32_t kLineFeed = 10;
constexpr uint32_t kSoftHyphen = 173;

void Decode(const TString& text, std::vector<uint32_t>& chars) {
  chars.clear();
  for (const char* p = text.CStr(); *p; p = NextUtf8(p)) chars.push_back(DecodeUtf8(p));
}

// Factor from font units to quarter pixels; 0 for a font without height, so it must be tested
// before dividing by it.
float RunScale(const TVecFont* font, int32_t size) {
  const float box = font->GetAscent() + font->GetDescent();
  return box > 0 ? TVecFont::GetLineFraction() * float(size) * 4.0f / box : 0.0f;
}

int32_t ToPixels(float quarters) { return int32_t(std::lround(quarters)) / 4; }

// Gives back room a longer text left.
template <typename T>
void TrimToSize(std::vector<T>& items) {
  if (items.capacity() > 2 * items.size() + 64) items.shrink_to_fit();
}

}  // namespace

TTextLayout::TTextLayout(const TString& text, int32_t width, int32_t height, int32_t flags, const TString& fontName,
                         int32_t size, const TColor& color)
    : mText(text), mWidth(width), mHeight(height), mFontName(fontName.IsEmpty() ? TString(kDefaultFontName) : fontName),
      mSize(size), mColor(color), mFlags(flags) {
  Decode(mText, mChars);
  Layout();
}

// Layout reads only the decoded characters, so Decode has to come first.
void TTextLayout::SetText(const TString& text) {
  if (text == mText) return;
  mText = text;
  Decode(mText, mChars);
  Layout();
  TrimToSize(mChars);
  TrimToSize(mLines);
}

size_t TTextLayout::GetHeldBytes() const {
  size_t bytes = static_cast<size_t>(mText.ByteLength()) + mChars.capacity() * sizeof(uint32_t) +
                 mLines.capacity() * sizeof(TTextLine);
  for (const TTextLine& line : mLines) bytes += line.runs.capacity() * sizeof(TTextRun);
  return bytes;
}

void TTextLayout::SetFont(const TString& fontName, int32_t size) {
  // Resolved before comparing, so an empty name and the default name count as the same font.
  TString name = fontName.IsEmpty() ? TString(kDefaultFontName) : fontName;
  if (name == mFontName && size == mSize) return;
  mFontName = name;
  mSize = size;
  Layout();
}

void TTextLayout::SetColor(const TColor& color) {
  if (color == mColor) return;
  mColor = color;
  Layout();
}

void TTextLayout::SetRotation(float degrees, int32_t originX, int32_t originY) {
  const float radians = degrees * 3.14159265358979f / 180.0f;
  float c = std::cos(radians), s = std::sin(radians);
  // Near a full turn the values snap to the exact identity, since the float sine of 360 degrees is
  // not quite 0.
  if (std::fabs(c - 1.0f) < 0.0001f && std::fabs(s) < 0.0001f) {
    c = 1.0f;
    s = 0.0f;
  }
  if (c == mCos && s == mSin && originX == mOriginX && originY == mOriginY) return;
  mCos = c;
  mSin = s;
  mOriginX = originX;
  mOriginY = originY;
  Layout();
}

void TTextLayout::SetFlags(int32_t flags) {
  if (flags == mFlags) return;
  mFlags = flags;
  Layout();
}

void TTextLayout::SetBox(int32_t width, int32_t height) {
  if (width == mWidth && height == mHeight) return;
  mWidth = width;
  mHeight = height;
  Layout();
}

// The state of the line being built.
struct TTextLayout::Builder {
  // The last place the line may break: a blank, or a soft hyphen.
  struct Candidate {
    bool set = false;
    bool soft = false;
    size_t index = 0;
    float pen = 0;
    size_t runIndex = 0;  // the run holding the blank, or the number of runs kept before the hyphen
    TMarkupParser::State state;
    TTextRun hyphen;      // the run that draws the hyphen at the line's end
  };

  TTextLine line;
  float pen = 0;     // quarter pixels from the line's start
  float carry = 0;   // what the last glyph's extent passed its advance
  float shift = 0;   // the first glyph's shift; added to the width, and to the offset
  bool firstGlyph = true;
  bool consumed = false;
  bool prevItalic = false;
  bool onFallback = false;
  int32_t pad = 0;
  int32_t align = -1;
  Candidate candidate;
};

// The outer loop builds a line, the middle one a run, and the inner one takes characters until
// something ends the run. A wrap moves i back to the break, so characters may be measured twice,
// but i always ends up past the line's first character, even in a box narrower than one glyph.
void TTextLayout::Layout() {
  mLines.clear();
  mParser.Reset();
  mParser.SetBaseStyle(mFontName, mSize, mColor);
  mMinAnchor = INT_MAX;
  mMaxRight = 0;
  mTotalHeight = 0;
  TFontCache& cache = GetFontCache();
  TVecFont* fallback = cache.GetFont(kDefaultFontFile);
  const size_t n = mChars.size();
  const bool wrap = !(mFlags & kTextNoWrap);
  size_t i = 0;
  bool missingLogged = false;

  while (i < n) {
    Builder b;
    b.align = mParser.GetAlignment();
    bool lineEnded = false;
    while (!lineEnded && i < n) {
      const TTextStyle& style = mParser.GetStyle();
      const TMarkupParser::State& state = mParser.GetState();
      TVecFont* styled = cache.GetFont(style.face.IsEmpty() ? TString(kDefaultFontName) : style.face);
      TTextRun run;
      run.font = b.onFallback ? fallback : styled;
      // While the fallback stands in, the styled face is remembered, so that the first character
      // it does have switches back. Each new line tries the styled face first.
      run.styledFont = b.onFallback ? styled : nullptr;
      if (!run.font && !missingLogged) {
        WriteLog("ERROR: FONT missing in text when attempting to render string %s.", mText);
        missingLogged = true;
      }
      run.size = style.size;
      run.color = style.color;
      run.bold = state.bold;
      run.italic = state.italic;
      run.underline = state.underline;
      run.linkId = state.linkId;
      run.linkColor = state.linkColor;
      run.outlineSize = state.outlineSize;
      run.outlineColor = state.outlineColor;
      run.outlineTrack = state.outlineTrack;
      run.styleDepth = state.depth;
      run.scale = run.font ? RunScale(run.font, run.size) : 0.0f;
      run.baseline = run.font ? int32_t(std::lround((run.font->GetAscent() + run.font->GetLineMargin(true)) * run.scale)) : 0;
      run.startX = ToPixels(b.pen);
      // Going into italics moves the pen by a third of the descent, coming out by a third of the
      // ascent: scale 2 and descent 6 give 4 quarters, one pixel. startX excludes this shift.
      if (run.italic != b.prevItalic && run.font) {
        run.italicShift = run.scale / 3.0f * (run.italic ? run.font->GetDescent() : run.font->GetAscent());
        b.pen += run.italicShift;
      }
      b.prevItalic = run.italic;
      run.first = int32_t(i);
      // In font units, because it joins the advance before scaling: an outline of 1.5 ends up as
      // 12 quarters, 3 pixels, twice the outline.
      const float wideExtra = run.outlineTrack == 1 && run.scale > 0 ? run.outlineSize * 8.0f / run.scale : 0.0f;

      // Ends the run before character index end and keeps it.
      auto keepRun = [&](size_t end) {
        // A run without characters gets last below first; it is still kept, and the height pass
        // recognises it by this.
        run.last = int32_t(end) - 1;
        run.endX = ToPixels(b.pen);
        b.line.runs.push_back(run);
      };
      for (;;) {
        if (i >= n) {
          keepRun(i);
          break;
        }
        const size_t at = i;
        uint32_t c = mChars[i];
        if (c == '<') {
          TTagResult tag;
          // If the parser refuses the tag, its '<' is treated as text. Otherwise the run is kept
          // even when empty, so the cursor and tab below have a run to mark.
          if (mParser.ApplyTag(mChars, i, tag)) {
            keepRun(i);
            i += size_t(tag.consumed);
            if (tag.lineBreak) {
              b.pad += tag.pad;
              b.consumed = true;
              lineEnded = true;
            }
            if (tag.cursor) b.line.runs.back().cursor = true;
            // An alignment tag ends the line it interrupts; at the start of
            // a line it just sets that line's alignment.
            if (tag.alignmentChanged) {
              if (b.consumed)
                lineEnded = true;
              else
                b.align = mParser.GetAlignment();
            }
            if (tag.tabPosition) {
              b.line.runs.back().tabPosition = tag.tabPosition;
              b.pen = float(tag.tabPosition);
              b.carry = 0;
            }
            break;
          }
        }
        if (c == '\\' && i + 1 < n) c = mChars[++i];
        if (c == kLineFeed) {
          keepRun(at);
          i = at + 1;
          b.consumed = true;
          lineEnded = true;
          break;
        }
        if (c == ' ') {
          // The blank is not measured yet, so a break here ends the line at the previous glyph.
          // The run index is the one the current run will get once kept.
          b.candidate = Builder::Candidate();
          b.candidate.set = true;
          b.candidate.index = at;
          b.candidate.pen = b.pen;
          b.candidate.runIndex = b.line.runs.size();
          b.candidate.state = mParser.GetState();
        }
        if (c == kSoftHyphen) {
          // The hyphen shows only if the line breaks here: its run is prepared with its width, but
          // the pen does not move and only a wrap adds the run.
          keepRun(at);
          float width = 0;
          int32_t g = run.font ? run.font->FindGlyph(c) : -1;
          if (g >= 0) width = std::max(run.font->GetAdvance(g), run.font->GetMaxX(g)) * run.scale;
          b.candidate = Builder::Candidate();
          b.candidate.set = true;
          b.candidate.soft = true;
          b.candidate.index = at;
          b.candidate.pen = b.pen + width;
          b.candidate.runIndex = b.line.runs.size();
          b.candidate.state = mParser.GetState();
          b.candidate.hyphen = run;
          b.candidate.hyphen.first = b.candidate.hyphen.last = int32_t(at);
          b.candidate.hyphen.startX = ToPixels(b.pen);
          b.candidate.hyphen.endX = ToPixels(b.pen + width);
          b.candidate.hyphen.italicShift = 0;
          b.candidate.hyphen.tabPosition = 0;
          b.candidate.hyphen.cursor = false;
          i = at + 1;
          b.consumed = true;
          break;
        }
        int32_t g = run.font ? run.font->FindGlyph(c) : -1;
        if (run.styledFont && run.styledFont->FindGlyph(c) >= 0) {
          // Back to the face the fallback stood in for.
          keepRun(at);
          // Back to at, not i, so that the new run reads an escaped character's backslash again.
          i = at;
          b.onFallback = false;
          break;
        }
        if (g < 0) {
          // A switch needs a glyph that the styled face lacks, and the way back one that it has,
          // so a character cannot bounce between the two. A missing styled font also leads here.
          if (!run.styledFont && fallback && fallback != run.font && fallback->FindGlyph(c) >= 0) {
            keepRun(at);
            i = at;
            b.onFallback = true;
            break;
          }
          // Neither face has it: skipped without advancing.
          ++i;
          b.consumed = true;
          continue;
        }
        const float penBefore = b.pen, carryBefore = b.carry;
        const bool wasFirst = b.firstGlyph;
        // The carry is never positive: advance 10, extent 12 and scale 1 move the pen to 12 and
        // leave -2, so the next glyph starts at 10 while a line ending here measures 12.
        b.pen += b.carry;
        b.carry = 0;
        if (b.firstGlyph) {
          // Puts the first glyph's left extent one pixel (4 quarters) into the line: an extent of
          // -2 at scale 1.5 gives a shift of 7.
          b.shift = 4.0f - run.font->GetMinX(g) * run.scale;
          b.firstGlyph = false;
        }
        const float a = run.font->GetAdvance(g) + wideExtra, r = run.font->GetMaxX(g);
        if (a < r) {
          b.pen += r * run.scale;
          b.carry = (a - r) * run.scale;
        } else {
          b.pen += a * run.scale;
        }
        ++i;
        b.consumed = true;
        // One spare pixel must fit too. A box 100 wide holds 400 quarters: with shift 7, pen 389
        // fits and 390 overflows. A blank that overflows becomes the break itself.
        if (!wrap || std::lround(b.pen + b.shift + 4.0f) <= int64_t(mWidth) * 4) continue;

        // The line is full.
        Builder::Candidate& k = b.candidate;
        if (k.set && k.soft) {
          // Ends with the hyphen, drawn; what came after it goes again.
          b.line.runs.resize(std::min(k.runIndex, b.line.runs.size()));
          b.line.runs.push_back(k.hyphen);
          b.pen = k.pen;
          // Tags after the break are read again, so the parser must return to its state at the
          // break.
          mParser.SetState(k.state);
          i = k.index + 1;
        } else if (k.set) {
          // Ends before the blank, which goes; what came after it goes again.
          if (k.runIndex < b.line.runs.size()) {
            // A later tag or font change has already closed the blank's run: later runs are
            // dropped and this one is cut before the blank.
            b.line.runs.resize(k.runIndex + 1);
            b.line.runs.back().last = int32_t(k.index) - 1;
            b.line.runs.back().endX = ToPixels(k.pen);
            b.pen = k.pen;
          } else {
            // keepRun takes endX from the pen, so the pen goes back first.
            b.pen = k.pen;
            keepRun(k.index);
          }
          mParser.SetState(k.state);
          i = k.index + 1;
        } else if (!wasFirst) {
          // The character that overflowed begins the next line.
          b.pen = penBefore;
          b.carry = carryBefore;
          i = at;
          keepRun(at);
        } else {
          // A line's first character always stays on it.
          continue;
        }
        b.carry = 0;
        lineEnded = true;
        break;
      }
    }

    // The line's height, baseline and place.
    TTextLine& line = b.line;
    bool anyText = false;
    for (TTextRun& run : line.runs) {
      if (run.last < run.first) {
        continue;
      }
      anyText = true;
    }
    int32_t height = 0, baseline = 0;
    float allowance = 0;
    if (anyText) {
      for (TTextRun& run : line.runs) {
        if (run.last < run.first) {
          // In a line with text, a style that drew no characters must not raise the height.
          run.size = 0;
          run.baseline = 0;
          continue;
        }
        height = std::max(height, run.size);
        baseline = std::max(baseline, run.baseline);
        if (run.outlineTrack == 1) allowance = std::max(allowance, run.outlineSize);
      }
    } else if (!line.runs.empty()) {
      // An empty line (two breaks in a row) keeps the height of its style.
      height = line.runs.front().size;
      baseline = line.runs.front().baseline;
    }
    // Room for the outline above and below: height 16 and outline 1.5 make 19.
    line.height = height + b.pad + int32_t(2.0f * allowance);
    line.outlineAllowance = allowance;
    line.baseline = baseline;
    const int32_t align = b.align >= 0 ? b.align : (mFlags & kTextAlignRight) ? 2 : (mFlags & kTextAlignCenter) ? 1 : 0;
    const float width = (b.pen + b.shift) / 4.0f;
    if (align == 1) {
      // Scaling leaves the anchor alone and stretches the offset: 100 pixels of text in a box 512
      // wide get anchor 256 and offset -50, before the shift is added below.
      line.anchor = mWidth / 2;
      line.offset = -width / 2.0f;
    } else if (align == 2) {
      line.anchor = mWidth - 1;
      line.offset = -width;
    } else {
      line.anchor = 0;
      line.offset = 0;
    }
    line.offset += b.shift / 4.0f + 0.5f;
    mMinAnchor = std::min(mMinAnchor, line.anchor);
    mMaxRight = std::max(mMaxRight, line.anchor + int32_t(width));
    mTotalHeight += line.height;
    mLines.push_back(std::move(line));
  }

  if (mFlags & kTextAlignVCenter) {
    // 60 pixels of text in a box 200 high give base 100 and offset -30, so GetBounds at scale 2
    // puts the top at 40.
    mVerticalBase = mHeight / 2;
    mVerticalOffset = -float(mTotalHeight) / 2.0f;
  } else if (mFlags & kTextAlignBottom) {
    mVerticalBase = mHeight;
    mVerticalOffset = -float(mTotalHeight);
  } else {
    mVerticalBase = 0;
    mVerticalOffset = 0;
  }
  // Empty text makes no lines and would leave the starting value here.
  if (mMinAnchor == INT_MAX) mMinAnchor = 0;
}

// The first line with runs sets both sides, so text lying wholly right of 0 does not report 0 as
// its left edge.
void TTextLayout::GetBounds(TRect& rect, float scale) const {
  float left = 0, right = 0;
  bool any = false;
  for (size_t i = size_t(std::max(0, int(mFirstVisible))); i < mLines.size(); ++i) {
    const TTextLine& line = mLines[i];
    if (line.runs.empty()) continue;
    const float l = float(line.anchor) + scale * (float(line.runs.front().startX) + line.offset);
    const float r = float(line.anchor) + scale * (float(line.runs.back().endX) + line.offset);
    left = any ? std::min(left, l) : l;
    right = any ? std::max(right, r) : r;
    any = true;
  }
  const float top = float(mVerticalBase) + scale * mVerticalOffset;
  rect.left = any ? int32_t(left) : 0;
  rect.right = int32_t(right);
  rect.top = int32_t(top);
  rect.bottom = int32_t(top + scale * float(mTotalHeight));
}

// Takes unscaled, unrotated coordinates. With spacing 2 and height 16, a line at y 0 covers -2 up
// to 16 and the next 16 up to 34, so no gap lies between lines.
TString TTextLayout::GetLinkAt(const TPoint& point) const {
  float y = float(mVerticalBase) + mVerticalOffset;
  for (size_t i = size_t(std::max(0, int(mFirstVisible))); i < mLines.size(); ++i) {
    const TTextLine& line = mLines[i];
    if (float(point.y) >= y - float(mLineSpacing) && float(point.y) < y + float(line.height)) {
      for (const TTextRun& run : line.runs) {
        const float from = float(line.anchor + run.startX) + line.offset;
        const float to = float(line.anchor + run.endX) + line.offset;
        if (float(point.x) >= from && float(point.x) < to) return run.linkId;
      }
    }
    y += float(mLineSpacing + line.height);
  }
  return TString();
}

// A null point clears the link; the result is true only when the link changed.
bool TTextLayout::SetHoverLink(const TPoint* point) {
  TString link = point ? GetLinkAt(*point) : TString();
  if (link == mHoverLink) return false;
  mHoverLink = link;
  return true;
}

// Asks the layout's own font, not a face set by a tag; tryDefault adds the fallback that Layout
// uses.
bool TTextLayout::CanDisplay(uint32_t character, bool tryDefault) const {
  TFontCache& cache = GetFontCache();
  if (cache.GetFont(mFontName)->FindGlyph(character) >= 0) return true;
  if (!tryDefault) return false;
  return cache.GetFont(kDefaultFontFile)->FindGlyph(character) >= 0;
}

int32_t TTextLayout::GetLastPageStart(float scale) const {
  float sum = 0;
  for (size_t i = mLines.size(); i-- > 0;) {
    sum += scale * float(mLines[i].height + mLineSpacing);
    if (sum > float(mHeight)) return int32_t(i) + 1;
  }
  return 0;
}
