/*
 * Finds the text windows below a root window and measures in a screenshot how far each one's
 * colour stands out from what lies behind it. A walk of the window tree collects name, label,
 * clipped rectangle and colour; each entry's box is then scanned twice, first for a backdrop and
 * then for pixels that match the text as blended over it. Both contrast measures rest on the same
 * luminance function and clip their box to the shot before reading pixels. The final check turns
 * the ratios into one test result that gathers every failing text.
 */
#include "support/textcontrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "core/base/qzlist.h"
#include "core/widgets/text.h"
#include "core/windows/window.h"

// Red, green and blue are taken in that order by shifts of 16, 8 and 0, made linear and weighted.
// The weights add up to 1, so black gives 0 and white 1, and the contrast of the two is 1.05 /
// 0.05 = 21.
double Luminance(uint32_t argb) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int k = 0; k < 3; ++k) {
    const double c = ((argb >> (16 - 8 * k)) & 255) / 255.0;
    sum += weights[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double TextContrast(const Screenshot& shot, int left, int top, int right, int bottom) {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, shot.width), bottom = std::min(bottom, shot.height);
  // Alpha is forced to opaque in the keys, so pixels that differ only in alpha count as one
  // colour.
  std::map<uint32_t, int> counts;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ++counts[shot.At(x, y) | 0xFF000000u];
  // A box wholly outside the shot leaves nothing to count; max_element would then return end(),
  // which must not be dereferenced.
  if (counts.empty()) return 1;
  const uint32_t backdrop =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const double ground = Luminance(backdrop);
  double best = 1;
  for (const auto& [colour, count] : counts) {
    const double l = Luminance(colour);
    best = std::max(best, (std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05));
  }
  return best;
}

namespace {

// Appends a window before its children. A hidden window ends the walk there, so its whole subtree
// is left out, while a faded or blank text is skipped alone and its children are still visited.
void Collect(const TWindow& window, std::vector<ShownText>& out) {
  if (!window.HasFlags(TWindow::kVisible)) return;
  if (const TText* text = dynamic_cast<const TText*>(&window)) {
    const TTextLayout* layout = text->GetLayout();
    const std::string label = layout ? layout->GetText().CStr() : "";
    const TRect rect = window.GetVisibleRect();
    const bool blank = label.find_first_not_of(" \n\t") == std::string::npos;
    if (!blank && layout && text->GetAlpha() >= 0.5f && rect.GetWidth() > 0 && rect.GetHeight() > 0) {
      const TColor& c = layout->GetColor();
      // Clamping first keeps a component outside 0 to 1 from spilling into the neighbouring byte;
      // 0.5 becomes 128.
      auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      out.push_back({window.GetName().CStr(), label, rect,
                     byte(c.alpha * text->GetAlpha()) << 24 | byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue)});
    }
  }
  const TQzLinkList<TWindow*>& children = window.GetChildren();
  for (auto it = children.Begin(), end = children.End(); !it->Equals(*end); it->Next()) Collect(*it->Get(), out);
}

}  // namespace

std::vector<ShownText> ShownTexts(const TWindow& root) {
  std::vector<ShownText> out;
  Collect(root, out);
  return out;
}

double TextOverBackdrop(const Screenshot& shot, const TRect& box, uint32_t colour) {
  auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 255); };
  // The backdrop: the pixel of median luminance among those that are not the
  // text's own colour, so that a face shaded from top to bottom or a rim
  // around it does not decide alone.
  std::vector<std::pair<double, uint32_t>> behind;
  for (int y = std::max(box.top, 0); y < std::min(box.bottom, shot.height); ++y)
    for (int x = std::max(box.left, 0); x < std::min(box.right, shot.width); ++x) {
      const uint32_t pixel = shot.At(x, y) | 0xFF000000u;
      int distance = 0;
      for (int shift : {0, 8, 16}) distance = std::max(distance, std::abs(channel(pixel, shift) - channel(colour, shift)));
      // The distance is the largest difference in any one channel. Against a white text, a grey of
      // 215 is 40 away and still counts as text, while 214 goes to the backdrop.
      if (distance > 40) behind.emplace_back(Luminance(pixel), pixel);
    }
  if (behind.empty()) return 1;
  // Pairs sort by luminance and then by pixel value, so equal luminances still give a repeatable
  // choice. With four pixels, index 2 picks the third darkest.
  std::nth_element(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(behind.size() / 2), behind.end());
  const uint32_t backdrop = behind[behind.size() / 2].second;
  // The text as drawn: its colour over the backdrop at its alpha.
  const double alpha = (colour >> 24) / 255.0;
  // White at alpha 128 over black comes out as 0xFF808080, and that blended colour, not the pure
  // white, is what the second scan looks for.
  uint32_t drawn = 0xFF000000u;
  for (int shift : {0, 8, 16})
    drawn |= static_cast<uint32_t>(std::lround(channel(colour, shift) * alpha + channel(backdrop, shift) * (1 - alpha)))
             << shift;
  // Where nothing of that colour shows, something drawn later covers the
  // text (a part laid over its place's number): there is nothing to read.
  int shown = 0;
  for (int y = std::max(box.top, 0); y < std::min(box.bottom, shot.height); ++y)
    for (int x = std::max(box.left, 0); x < std::min(box.right, shot.width); ++x) {
      int distance = 0;
      for (int shift : {0, 8, 16})
        distance = std::max(distance, std::abs(channel(shot.At(x, y), shift) - channel(drawn, shift)));
      shown += distance <= 24;
    }
  // This value is negative and so below any sensible ratio; a caller has to test for it before
  // comparing.
  if (shown < kShownPixels) return kCovered;
  const double a = Luminance(drawn), b = Luminance(backdrop);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

::testing::AssertionResult TextsRead(const Screenshot& shot, const TWindow& root, double ratio,
                                     const std::vector<std::string>& laidOver) {
  const std::vector<ShownText> texts = ShownTexts(root);
  if (texts.empty()) return ::testing::AssertionFailure() << "no text is shown";
  std::string faint;
  for (const ShownText& text : texts) {
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    if (std::any_of(laidOver.begin(), laidOver.end(),
                    [&](const std::string& start) { return text.name.rfind(start, 0) == 0; }))
      continue;
    const double contrast = TextOverBackdrop(shot, text.rect, text.colour);
    // Covered texts pass here; the exact comparison holds because the constant is returned
    // unchanged.
    if (contrast >= ratio || contrast == kCovered) continue;
    char line[64];
    // Rounding is for the message only: a contrast of 4.497 fails a ratio of 4.5 yet prints as
    // 4.50.
    std::snprintf(line, sizeof line, "%.2f", contrast);
    faint += "\n  \"" + text.label + "\" (" + text.name + ") reads at " + line + ":1";
  }
  if (faint.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "texts below " << ratio << ":1 against their backdrop:" << faint;
}
