/*
 * Small operations on child windows, each applied to one child at a time by TWindow::Visit. An
 * operation reaches deeper levels by calling Visit on the child it was given: passing itself
 * carries its results or settings down, while the modal-popped one starts a fresh visitor for each
 * level. Only the button search ever ends a child list early.
 */
#include "core/windows/windowspider.h"

#include <algorithm>

#include "core/windows/buttonactions.h"
#include "core/windows/modalwindow.h"
#include "core/windows/window.h"
#include "core/windows/windowmanager.h"

bool ChildrenDelete::Visit(TWindow* window) {
  mParent->RemoveChild(window);
  if (mManager) mManager->SafeDestroyWindow(window);
  return true;
}

bool GetLargest::Visit(TWindow* window) {
  width = std::max(width, window->GetRect().right);
  height = std::max(height, window->GetRect().bottom);
  return true;
}

bool TLeaveSpider::Visit(TWindow* window) {
  if (mModal->IsHoverWindow(window)) window->OnMouseLeave();
  window->Visit(*this);
  return true;
}

bool FindDefault::Visit(TWindow* window) {
  if (auto* button = dynamic_cast<TButtonActions*>(window)) {
    if (window->HasFlags(TWindow::kDefaultButton) && window->IsActive()) defaultButton = button;
    if (window->HasFlags(TWindow::kCancelButton) && window->IsActive()) cancelButton = button;
  }
  // Tested after the assignments, so a sibling met later can still replace a button before its
  // list stops.
  if (defaultButton && cancelButton) return false;
  window->Visit(*this);
  return true;
}

bool TModalPoppedSpider::Visit(TWindow* window) {
  TModalPoppedSpider children;
  window->Visit(children);
  window->OnModalPopped();
  return true;
}

bool TWindowClearFlags::Visit(TWindow* window) {
  window->SetFlags(window->GetFlags() & mMask);
  if (mRecursive) window->Visit(*this);
  return true;
}
