/*
 * Shows one page of the tutorial at a time by changing the opacity of pictures that belong to the
 * parent window. The constructor binds the button functions for the script, and each page turn
 * changes mPage and then calls ShowPage, which must follow for the change to be seen.
 */
#include "game/shell/screens/tutorial.h"

#include "core/render/renderer.h"
#include "core/widgets/image.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/screens/screencontrols.h"

TWindow* C_Tutorial::Create() { return new C_Tutorial; }

C_Tutorial::C_Tutorial() {
  mBindings.Bind("ClickTutorialPrev", this, &C_Tutorial::ClickTutorialPrev);
  mBindings.Bind("ClickTutorialExit", this, &C_Tutorial::ClickTutorialExit);
  mBindings.Bind("ClickTutorialNext", this, &C_Tutorial::ClickTutorialNext);
}

void C_Tutorial::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  mPage = 1;
  ShowPage();
}

// Paints nothing of its own; the pages are separate image widgets.
void C_Tutorial::Draw() { TDraw2dScope scope; }

bool C_Tutorial::OnAnimate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  return true;
}

void C_Tutorial::ClickTutorialNext() {
  // From page 5 the counter reaches 6 and goes back to 1.
  if (++mPage > kPageCount) mPage = 1;
  ShowPage();
}

void C_Tutorial::ClickTutorialPrev() {
  if (--mPage <= 0) mPage = kPageCount;
  ShowPage();
}

void C_Tutorial::ShowPage() {
  // Sets every page, not just the old and new one, so no earlier state matters; a missing picture
  // is skipped.
  for (int32_t page = 1; page <= kPageCount; ++page)
    if (TImage* picture = FindImage(GetParent(), TString::Format("tutorial%02d_bg", page)))
      picture->SetAlpha(page == mPage ? 1.0f : 0.0f);
}
