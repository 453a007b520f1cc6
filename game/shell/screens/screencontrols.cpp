/*
 * Looks up a screen script's controls by name and changes their flags, label or place, with every
 * lookup going through FindControl, where a null parent ends the search.
 */
#include "game/shell/screens/screencontrols.h"

#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"

TWindow* FindControl(TWindow* parent, const TString& name) { return parent ? parent->FindChild(name, -1) : nullptr; }

// The class is checked before the cast, so a control that has the name but another type gives null
// instead of a wrongly typed pointer. FindImage and FindButton work the same way.
TText* FindText(TWindow* parent, const TString& name) {
  TWindow* window = FindControl(parent, name);
  return window && window->IsKindOf(TText::ClassId()) ? static_cast<TText*>(window) : nullptr;
}

TImage* FindImage(TWindow* parent, const TString& name) {
  TWindow* window = FindControl(parent, name);
  return window && window->IsKindOf(TImage::ClassId()) ? static_cast<TImage*>(window) : nullptr;
}

TButton* FindButton(TWindow* parent, const TString& name) {
  TWindow* window = FindControl(parent, name);
  return window && window->IsKindOf(TButton::ClassId()) ? static_cast<TButton*>(window) : nullptr;
}

void ShowControl(TWindow* parent, const TString& name, bool show) {
  if (TWindow* window = FindControl(parent, name)) {
    if (show)
      window->AddFlags(TWindow::kVisible);
    else
      window->RemoveFlags(TWindow::kVisible);
  }
}

// For controls that must not take input while hidden; ShowControl leaves the enabled flag alone.
void ShowAndEnableControl(TWindow* parent, const TString& name, bool show) {
  constexpr uint32_t kShown = TWindow::kEnabled | TWindow::kVisible;
  if (TWindow* window = FindControl(parent, name)) {
    if (show)
      window->AddFlags(kShown);
    else
      window->RemoveFlags(kShown);
  }
}

// Reads the control's own flag, and a missing control counts as not shown.
bool IsControlShown(TWindow* parent, const TString& name) {
  TWindow* window = FindControl(parent, name);
  return window && window->HasFlags(TWindow::kVisible);
}

// Goes through FindText, so a name that belongs to an image or a button changes nothing.
void SetControlLabel(TWindow* parent, const TString& name, const TString& label) {
  if (TText* text = FindText(parent, name)) text->SetLabel(label);
}

void MoveControlToTop(TWindow* parent, const TString& name, const TPoint& at) {
  if (TWindow* window = FindControl(parent, name)) {
    window->SetPosition(at);
    window->ChangeZOrder(TWindow::kToTop);
  }
}

void RaiseControl(TWindow* parent, const TString& name) {
  if (TWindow* window = FindControl(parent, name)) window->ChangeZOrder(TWindow::kToTop);
}
