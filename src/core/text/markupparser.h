#pragma once
// TMarkupParser: the inline tags of laid-out text. The layout calls ApplyTag
// at every "<"; a tag changes the parser's style stack (font face, size and
// colour), bold, italic and underline, the alignment stack, the link and the
// outline, and hands back what the layout must do (break the line, add a pad,
// mark the cursor, move to a tab position). Every tag ends the current style
// run. Tags that are not understood vanish; a "<" without a ">" is text.
//
// The stacks hold 32 entries; pushes past the last are counted (their pops
// undo them) but change nothing, and the last entry stays in force.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

struct TTextStyle {
  TString face;
  int32_t size = 0;
  TColor color;
};

// What one tag asks of the layout.
struct TTagResult {
  int32_t consumed = 0;      // characters the tag took
  bool lineBreak = false;
  int32_t pad = 0;           // pixels added to the height of the line a "br" ends
  bool cursor = false;
  bool alignmentChanged = false;
  int32_t tabPosition = 0;   // quarter pixels from the line start; 0 none
};

class TMarkupParser {
 public:
  static constexpr int kStackSize = 32;
  static constexpr size_t kMaxTagLength = 128;

  // The state that tags change, apart from the stack entries above the
  // current depth (which only later pushes overwrite): enough to go back to
  // an earlier point of the same text.
  struct State {
    int32_t depth = 0;
    bool bold = false, italic = false, underline = false;
    TString linkId;
    TColor linkColor;
    float outlineSize = 0;
    TColor outlineColor;
    int32_t outlineTrack = 0;
  };

  TMarkupParser() { Reset(); }

  void Reset();
  void SetBaseStyle(const TString& face, int32_t size, const TColor& color);

  // Whether a tag stands at index (the text's "<"); when it does its
  // characters are consumed and its effect applied.
  bool ApplyTag(const std::vector<uint32_t>& text, size_t index, TTagResult& result);
  // The index after the tag, or 0 when there is none at index.
  static size_t ReadTag(const std::vector<uint32_t>& text, size_t index, std::vector<uint32_t>& tag);
  // The tag (its text after the "<") begins with the name.
  static bool TagIs(const std::vector<uint32_t>& tag, const char* name);
  static bool GetAttribute(const std::vector<uint32_t>& tag, const char* name, TString& value);

  void PushAlignment(int32_t alignment);
  void PopAlignment();
  // The alignment on top of the stack: -1 none, 0 left, 1 centre, 2 right.
  int32_t GetAlignment() const { return mAlignments[size_t(std::min(mAlignDepth, kStackSize - 1))]; }

  const TTextStyle& GetStyle() const { return mStyles[size_t(std::min(mState.depth, kStackSize - 1))]; }
  const State& GetState() const { return mState; }
  void SetState(const State& state) { mState = state; }
  int32_t GetDepth() const { return mState.depth; }

  // A face that text may name: a ".mvec" file under "fonts/", with no
  // folder prefix, backslash or ".." in it.
  static bool IsAllowedFace(const TString& face);

 private:
  void ApplyFont(const std::vector<uint32_t>& tag);

  TTextStyle mStyles[kStackSize];
  int32_t mAlignments[kStackSize];
  int32_t mAlignDepth = 0;
  State mState;
};

// Parses a colour written as hexadecimal RRGGBB (alpha 255), with an optional
// "#", or RRGGBBAA when alpha is allowed; false when it is neither.
bool ParseMarkupColor(const TString& value, bool allowAlpha, TColor& color);

// The text with every character that markup reads ("<" and "\") escaped by a
// backslash, so that typed or stored text shows as it is.
TString EscapeMarkup(const TString& text);
