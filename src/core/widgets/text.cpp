/*
 * Lays out a label from a style and keeps it in a TTextLayout, which does the measuring, drawing
 * and link finding. Until CreateLayout succeeds there is no layout, and the other methods then do
 * nothing or return an empty result. Label changes go through SetLabel, which also keeps the
 * memory charge in step with the layout. For links, OnMouseDown stores the id under the pointer in
 * mPressedLink, and OnMouseUp compares it with the link there now before running a button's
 * command.
 */
#include "core/widgets/text.h"

#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/strings/stringtable.h"
#include "core/text/fontcache.h"
#include "core/widgets/button.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

namespace {

void Invalidate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

// The window script's label lookup switch, read by setting it back.
bool LabelLookupOn() {
  TWindowManager* manager = TWindowManager::Instance();
  if (!manager) return false;
  const bool on = manager->SetScriptFlag(false);
  manager->SetScriptFlag(on);
  return on;
}

// Keeps the current component when the table is too short or holds something other than a number,
// so a table with one number changes red alone.
float Component(const TStyleValue& table, size_t index, float current) {
  if (index >= table.items.size() || table.items[index].type != TStyleValue::kNumber) return current;
  return float(table.items[index].number);
}

}  // namespace

TWindow* TText::Create() { return new TText(); }

TText::TText() = default;

TText::~TText() = default;

TString TText::LookUpLabel(const TString& label) {
  // Has to come first, as the next test reads the first character.
  if (label.IsEmpty()) return label;
  if (label.View()[0] == '#') return label.Substr(1);
  // Digits and dots in any arrangement count as a number: "12.5" and "1.2.3" come back unchanged,
  // while "-5" is looked up.
  if (label.View().find_first_not_of("0123456789.") == std::string_view::npos) return label;
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  return table ? table->GetString(label) : label;
}

void TText::Init(const TWindowStyle& style) {
  TString fontName = kDefaultFontName;
  int32_t size = 16;
  TColor color(0, 1, 0, 1);
  const TStyleValue font = style.GetValue("font");
  if (font.type == TStyleValue::kTable) {
    if (font.items.size() > 0 && font.items[0].type == TStyleValue::kString) fontName = font.items[0].text;
    if (font.items.size() > 1 && font.items[1].type == TStyleValue::kNumber) size = int32_t(font.items[1].number);
    if (font.items.size() > 2 && font.items[2].type == TStyleValue::kTable) {
      const TStyleValue& c = font.items[2];
      color = TColor(Component(c, 0, color.red), Component(c, 1, color.green), Component(c, 2, color.blue),
                     Component(c, 3, color.alpha));
    }
  }
  // A font table without a size keeps 16; a size of 0, or a fraction such as 0.5 that is cut to 0,
  // becomes 12.
  if (size == 0) size = 12;
  const TString name = style.GetString("name", TString());
  TString label = style.GetString("label", TString());
  if (LabelLookupOn()) label = LookUpLabel(label);
  // "flags" wins over "defflags", and 0 stands in when both are absent.
  const int32_t flags = style.GetInt("flags", style.GetInt("defflags", 0));
  const int32_t padding = style.GetInt("padding", 0);
  const float rotation = float(style.GetNumber("rotation", 0));
  int32_t originX = style.GetInt("rotationOriginX", 0);
  int32_t originY = style.GetInt("rotationOriginY", 0);
  const int32_t rotationAlign = style.GetInt("rotationAlign", 0);

  // Runs before the layout is made, because the layout takes the window's width and height as they
  // are after this call.
  TWindow::Init(style);

  const int32_t width = GetWidth(), height = GetHeight();
  if (!CreateLayout(label, width, height, flags, fontName, size, color)) {
    WriteLog("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'", name, label);
    return;
  }
  mLayout->SetLineSpacing(padding);
  if (rotation != 0) {
    int32_t unusedX = 0, unusedY = 0;
    // Each axis has two bits of rotationAlign: 1 and 2 belong to x, 4 and 8 to y, so 5 sets the
    // first switch of both. The resolved origin is passed on negated, 40 as -40.
    ResolveGeometry(originX, unusedX, width, true, (rotationAlign & 1) != 0, (rotationAlign & 2) != 0);
    ResolveGeometry(originY, unusedY, height, true, (rotationAlign & 4) != 0, (rotationAlign & 8) != 0);
    SetRotation(rotation, -originX, -originY);
  }
}

bool TText::CreateLayout(const TString& label, int32_t width, int32_t height, int32_t flags, const TString& fontName,
                         int32_t size, const TColor& color) {
  if (width == 0 || height == 0) return false;
  // Made with empty text, so that SetLabel below sees a difference and both lays out the label and
  // charges for it. An empty label leaves the charge released.
  mLayout = std::make_unique<TTextLayout>(TString(), width, height, flags, fontName, size, color);
  mLabelCharge.Release();
  SetSize(width, height);
  SetLabel(label);
  return true;
}

void TText::SetLabel(const TString& text) {
  if (!mLayout || text == mLayout->GetText()) return;
  if (mLayout->GetText().IsNotEmpty()) Invalidate();
  mLayout->SetText(text);
  // Read after SetText, since the bytes held depend on the new text.
  mLabelCharge.Set(mLayout->GetHeldBytes());
}

TString TText::GetLabel() const { return mLayout ? mLayout->GetText() : TString(); }

void TText::SetColor(const TColor& color) {
  if (!mLayout || color == mLayout->GetColor()) return;
  mLayout->SetColor(color);
  Invalidate();
}

void TText::SetRotation(float degrees, int32_t originX, int32_t originY) {
  if (mLayout) mLayout->SetRotation(degrees, originX, originY);
}

void TText::SetScroll(float fraction, float) {
  if (!mLayout) return;
  mLayout->SetFirstVisibleLine((mScrollBias + float(mLayout->GetLastPageStart(mScale))) * fraction);
  Invalidate();
}

void TText::Draw() {
  if (!mLayout) return;
  TDraw2dScope scope;
  mLayout->Draw(TVec2(0, 0), float(GetHeight()), mScale, mAlpha);
}

bool TText::OnMouseDown(TPoint point) {
  if (!mLayout) return false;
  // An empty id means the press hit no link; it is then left unclaimed, and OnMouseUp ignores the
  // release.
  mPressedLink = mLayout->GetLinkAt(point);
  return mPressedLink.IsNotEmpty();
}

bool TText::OnMouseMove(TPoint point) {
  if (!mLayout) return false;
  mLayout->SetHoverLink(&point);
  Invalidate();
  const bool onLink = mLayout->GetHoverLink().IsNotEmpty();
  // Tracking is on only while the pointer is over a link.
  SetHoverTracking(onLink);
  return onLink;
}

bool TText::OnMouseLeave() {
  if (mLayout) {
    mLayout->SetHoverLink(nullptr);
    Invalidate();
  }
  SetHoverTracking(false);
  return true;
}

bool TText::OnMouseUp(TPoint point) {
  if (mPressedLink.IsEmpty()) return false;
  // Releasing elsewhere cancels the command, but the release still counts as handled because the
  // press was.
  if (mLayout && mLayout->GetLinkAt(point) == mPressedLink) {
    TModalWindow* modal = FindModalParent();
    TWindow* target = modal ? modal->FindChild(mPressedLink, -1) : nullptr;
    if (!target)
      WriteLog("ERROR: Command window %s not found", mPressedLink);
    else if (!target->IsKindOf(TButton::ClassId()))
      WriteLog("ERROR: Command window %s not a derived class of TButton", mPressedLink);
    else
      static_cast<TButton*>(target)->RunCommand();
  }
  mPressedLink = TString();
  return true;
}
