#pragma once
// The named controls of a screen script, found among the descendants of the
// screen's parent window. Every helper does nothing for a missing parent or
// control, or one of another type.
#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "core/windows/window.h"

class TButton;
class TImage;
class TText;

TWindow* FindControl(TWindow* parent, const TString& name);
TText* FindText(TWindow* parent, const TString& name);
TImage* FindImage(TWindow* parent, const TString& name);
TButton* FindButton(TWindow* parent, const TString& name);

// Sets or clears the visible flag.
void ShowControl(TWindow* parent, const TString& name, bool show);
// Sets or clears the enabled and visible flags together.
void ShowAndEnableControl(TWindow* parent, const TString& name, bool show);
bool IsControlShown(TWindow* parent, const TString& name);
void SetControlLabel(TWindow* parent, const TString& name, const TString& label);
// Moves the control and draws it on top of its siblings.
void MoveControlToTop(TWindow* parent, const TString& name, const TPoint& at);
void RaiseControl(TWindow* parent, const TString& name);
