#include "badgepicture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "picture.h"

namespace content {
namespace {

enum class Body { kRounded, kOctagon, kTicket, kTagLeft, kTagRight, kNotched };
constexpr Body kBodies[] = {Body::kRounded, Body::kOctagon, Body::kTicket,
                            Body::kTagLeft, Body::kTagRight, Body::kNotched};

// Whether pixel (x, y) of a w x h body lies inside it.
bool BodyCovers(Body body, int x, int y, int w, int h) {
  const double px = x + 0.5, py = y + 0.5;
  const double small = std::min(w, h);
  switch (body) {
    case Body::kRounded:
    case Body::kNotched: {
      const double r = small / 4.0;
      const double cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
      if ((px - cx) * (px - cx) + (py - cy) * (py - cy) > r * r) return false;
      if (body == Body::kRounded) return true;
      // A V cut up into the middle of the bottom edge.
      const double depth = h / 3.0, half = h / 3.0;
      return std::fabs(px - w / 2.0) >= (py - (h - depth)) * half / depth;
    }
    case Body::kOctagon: {
      const double c = small / 3.0;
      const double dx = std::min(px, w - px), dy = std::min(py, h - py);
      return dx + dy >= c;
    }
    case Body::kTicket: {
      // A quarter circle bitten out of every corner.
      const double r = small / 3.0;
      const double dx = std::min(px, w - px), dy = std::min(py, h - py);
      return dx * dx + dy * dy >= r * r;
    }
    case Body::kTagLeft:
    case Body::kTagRight: {
      // One end comes to a point at half height.
      const double point = h / 2.5;
      const double along = body == Body::kTagLeft ? px : w - px;
      return along >= point || std::fabs(py - h / 2.0) <= along * (h / 2.0) / point;
    }
  }
  return true;
}

// How far the label keeps off the body's left and right ends.
int EndInset(Body body, int w, int h, bool left) {
  const int small = std::min(w, h);
  switch (body) {
    case Body::kTagLeft: return left ? h / 3 : 0;
    case Body::kTagRight: return left ? 0 : h / 3;
    case Body::kOctagon: return small / 6;
    default: return 0;
  }
}

// The first letter or digit of the label (the first character when it holds
// none), upper-cased: UTF-8 bytes of one character.
std::string FirstLetter(std::string_view label) {
  for (size_t i = 0; i < label.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(label[i]);
    if (c < 0x80 && std::isalnum(c)) return std::string(1, static_cast<char>(std::toupper(c)));
    if (c >= 0xC0) {
      size_t end = i + 1;
      while (end < label.size() && (static_cast<unsigned char>(label[end]) & 0xC0) == 0x80) ++end;
      return std::string(label.substr(i, end - i));
    }
  }
  return {};
}


// The label's box in a body below a letter of tabHeight.
void PlaceLabel(Body body, int width, int height, int tabHeight, int outline, BadgeOutline& badge) {
  const int bodyHeight = height - tabHeight;
  const int margin = outline + 1;
  badge.labelLeft = margin + EndInset(body, width, bodyHeight, true);
  badge.labelWidth = width - margin - EndInset(body, width, bodyHeight, false) - badge.labelLeft;
  badge.labelTop = tabHeight + margin;
  badge.labelHeight = bodyHeight - 2 * margin - (body == Body::kNotched ? bodyHeight / 6 : 0);
}

// The letter's foot sinks a little into the body, so that the two are one outline.
int Sink(int outline) { return std::max(2, outline + 1); }

// Adds the letter, tabHeight tall, to the outline above a body below it.
void AddLetter(const std::string& letter, uint64_t hash, int width, int height, int tabHeight, int outline,
               LabelFont& font, BadgeOutline& badge) {
  const int sink = Sink(outline);
  const int bodyHeight = height - tabHeight;
  // Cap letters are about 0.72 of the size in the labels' font.
  const int glyphHeight = tabHeight + sink;
  const int size = std::max(6, static_cast<int>(std::lround(glyphHeight / 0.72)));
  const int boxWidth = width, boxHeight = size * 2;
  const Coverage glyph = font.Render(letter, boxWidth, boxHeight, size);
  auto solid = [&](int x, int y) {
    return glyph.alpha[static_cast<size_t>(y) * static_cast<size_t>(glyph.width) + static_cast<size_t>(x)] >= 112;
  };
  int left = boxWidth, right = -1, top = boxHeight, bottom = -1;
  for (int y = 0; y < glyph.height; ++y)
    for (int x = 0; x < glyph.width; ++x)
      if (solid(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < left) return;
  // Left, middle or right on the edge, clear of the body's rounded ends.
  const int glyphWidth = right - left + 1;
  const int place = static_cast<int>((hash >> 8) % 3);
  const int centre = width * (1 + place) / 4;
  const int margin = std::min(width, bodyHeight) / 4;
  const int x0 = std::clamp(centre - glyphWidth / 2, margin, std::max(margin, width - margin - glyphWidth));
  // A tall letter (a descender) reaches further down rather than up off the picture.
  const int y0 = std::max(0, tabHeight + sink - (bottom - top + 1));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const int tx = x0 + x - left, ty = y0 + y - top;
      if (tx >= 0 && ty >= 0 && tx < width && ty < height && solid(x, y))
        badge.inside[static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)] = 1;
    }
}

}  // namespace

BadgeOutline DrawBadgeOutline(std::string_view name, std::string_view label, int width, int height, int outline,
                              int textSize, LabelFont& font) {
  const uint64_t hash = TextHash(name, 0x9e3779b97f4a7c15ull);
  const std::string letter = FirstLetter(label);
  const bool tab = !letter.empty() && height >= 24 && width >= 20;

  // The body the name picks, else the first after it that holds the label
  // at a readable size; a letter a quarter of the height tall, then none,
  // before a label too small to read.
  Body body = kBodies[hash % std::size(kBodies)];
  int tabHeight = tab ? height / 3 : 0;
  // The word stands upright in any body that holds it so before it is
  // turned to read upwards.
  bool found = false;
  for (const bool upright : {true, false}) {
    for (int tall : {3, 4, 0}) {
      if (tall && !tab) continue;
      for (size_t k = 0; k < std::size(kBodies) && !found; ++k) {
        const Body candidate = kBodies[(hash + k) % std::size(kBodies)];
        const int candidateTab = tall ? height / tall : 0;
        BadgeOutline probe;
        PlaceLabel(candidate, width, height, candidateTab, outline, probe);
        const Coverage fit = upright ? font.Render(label, probe.labelWidth, probe.labelHeight, textSize)
                                     : font.RenderFitting(label, probe.labelWidth, probe.labelHeight, textSize);
        if (label.empty() || fit.size >= kSmallestCaptionSize) {
          body = candidate;
          tabHeight = candidateTab;
          found = true;
        }
      }
      if (found) break;
    }
    if (found) break;
  }

  BadgeOutline badge;
  badge.inside.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const int bodyHeight = height - tabHeight;
  for (int y = 0; y < bodyHeight; ++y)
    for (int x = 0; x < width; ++x)
      badge.inside[static_cast<size_t>(y + tabHeight) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          BodyCovers(body, x, y, width, bodyHeight);
  if (tabHeight > 0) AddLetter(letter, hash, width, height, tabHeight, outline, font, badge);
  PlaceLabel(body, width, height, tabHeight, outline, badge);
  return badge;
}

}  // namespace content
