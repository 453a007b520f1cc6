// Window geometry from the style's layout codes. Positions below 40000 are
// pixels, 40000 to 119999 centred (80000 = centre), 120000 and above measured
// from the far edge (160000 = the edge). Sizes of 120000 and above reach to
// (160000 - size) pixels before the far edge; a negative size makes the
// position the window's far edge. "align" bits 1 and 2 (4 and 8 vertically)
// make the position the window's centre or its far edge.
#include "core/base/log.h"
#include "core/windows/window.h"
#include "core/windows/windowstyle.h"

namespace {

constexpr int64_t kCentredBase = 40000;
constexpr int64_t kCenter = 80000;
constexpr int64_t kFarBase = 120000;
constexpr int64_t kMax = 160000;

// Layout arithmetic runs in 64 bits, so hostile codes cannot overflow it.
int32_t Narrow(int64_t value) { return static_cast<int32_t>(value); }

}  // namespace

void TWindow::ApplyStyleGeometry(const TWindowStyle& style, bool forced) {
  LayoutX(style, forced);
  LayoutY(style, forced);
}

void TWindow::LayoutX(const TWindowStyle& style, bool forced) { Layout(style, forced, 0); }

void TWindow::LayoutY(const TWindowStyle& style, bool forced) { Layout(style, forced, 1); }

void TWindow::Layout(const TWindowStyle& style, bool forced, int axis) {
  bool horizontal = axis == 0;
  int32_t pos = style.GetInt(horizontal ? "x" : "y", 0);
  int32_t size = style.GetInt(horizontal ? "w" : "h", horizontal ? GetWidth() : GetHeight());
  int32_t align = style.GetInt("align", -1);
  if (align == -1) align = 0;
  int32_t anchor = horizontal ? (align & 3) : ((align >> 2) & 3);
  int32_t parentSize = horizontal ? GetParentWidth() : GetParentHeight();

  bool needsParent = size < 0 || size >= kFarBase || pos >= kCentredBase || anchor != 0;
  if (mParent && needsParent && parentSize == 0) return;
  // No size yet to centre or anchor: the second pass places it.
  if (!forced && size == 0 && (anchor != 0 || pos >= kCentredBase)) return;
  if (!ResolveGeometry(pos, size, parentSize, mParent != nullptr, (anchor & 1) != 0, (anchor & 2) != 0)) return;

  // A position or size already set stays.
  if (horizontal) {
    SetPosition(mRect.left != 0 ? mRect.left : pos, mRect.top);
    SetSize(GetWidth() != 0 ? GetWidth() : size, GetHeight());
  } else {
    SetPosition(mRect.left, mRect.top != 0 ? mRect.top : pos);
    SetSize(GetWidth(), GetHeight() != 0 ? GetHeight() : size);
  }
}

bool TWindow::ResolveGeometry(int32_t& pos, int32_t& size, int32_t parentSize, bool hasParent, bool centreAnchor,
                              bool farAnchor) {
  int64_t p = pos;
  int64_t s = size;
  if (p < kCentredBase || p >= kFarBase) {
    if (centreAnchor) {
      if (s == 0) return false;
      p -= s / 2;
    } else if (farAnchor) {
      if (s == 0) return false;
      p -= s;
    }
  }
  if (hasParent) {
    if (s >= kFarBase) {
      if (p >= kCentredBase) {
        int32_t np = Narrow(p), ns = Narrow(s);
        ResolveCoordAndSize(np, ns, parentSize);
        p = np;
        s = ns;
      } else {
        s = s + parentSize - p - kMax;
      }
    } else if (s >= 0) {
      p = ResolveCoord(Narrow(p), parentSize, Narrow(s));
    } else {
      s = -s;
      if (s >= kFarBase) {
        // A far edge given both by the position and by the size says nothing
        // usable; the window keeps its geometry.
        WriteLog("Warning: layout size %d with position %d is not a usable layout code", size, pos);
        return false;
      }
      p = ResolveCoord(Narrow(p), parentSize, Narrow(s)) - s;
    }
  }
  pos = Narrow(p);
  size = Narrow(s);
  return true;
}

int32_t TWindow::ResolveCoord(int32_t pos, int32_t parentSize, int32_t size) {
  if (pos >= kFarBase) return Narrow(int64_t{pos} + parentSize - kMax);
  if (pos >= kCentredBase) return Narrow((int64_t{parentSize} - size) / 2 + pos - kCenter);
  return pos;
}

void TWindow::ResolveCoordAndSize(int32_t& pos, int32_t& size, int32_t parentSize) {
  int64_t m = int64_t{size} - kMax;
  int64_t p = pos;
  int64_t s;
  if (p >= kFarBase) {
    p = p + parentSize - kMax;
    s = m + parentSize - p;
  } else {
    int64_t c = p - kCenter;
    if (c >= 0) {
      p = 2 * c - m / 2;
      s = m + parentSize - 2 * c;
    } else {
      p = -(m / 2);
      s = m + parentSize + 2 * c;
    }
  }
  pos = Narrow(p);
  size = Narrow(s);
}
