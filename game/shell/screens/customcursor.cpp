/*
 * Stretches a window over the root window, remembers the last mouse point and draws the sprite
 * there. Mouse moves and leaves only update the state; Draw turns it into a position.
 */
#include "game/shell/screens/customcursor.h"

#include "core/render/drawtypes.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/sprites/sprite.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"

bool TCustomCursor::OnAttach() {
  if (TWindowManager* manager = TWindowManager::Instance())
    if (TScreen* root = manager->GetRoot()) SetSize(root->GetWidth(), root->GetHeight());
  return true;
}

// Changes the sprite's own draw parameters, so a sprite shared with other code is drawn by its
// origin there too. With hot spot (1, 1) and the mouse at (200, 150), the picture's corner lands
// on (199, 149).
void TCustomCursor::SetPicture(const std::shared_ptr<TSprite>& picture, const TVec2& hotSpot) {
  if (picture) {
    picture->GetDrawParams().origin = hotSpot;
    picture->GetDrawParams().flags = kDrawByOrigin;
  }
  mPicture = picture;
}

bool TCustomCursor::OnMouseMove(TPoint point) {
  // Looked up on each move, so the hover entry goes to whichever modal window is on top now.
  if (TWindowManager* manager = TWindowManager::Instance())
    if (TModalWindow* top = manager->GetTopModal()) top->AddHoverWindow(this);
  mMousePoint = TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
  mOutside = false;
  return false;
}

bool TCustomCursor::OnMouseLeave() {
  if (TWindowManager* manager = TWindowManager::Instance()) {
    if (TModalWindow* top = manager->GetTopModal()) top->RemoveHoverWindow(this);
    manager->Invalidate();
  }
  mOutside = true;
  return false;
}

void TCustomCursor::Draw() {
  if (!mShown || mOutside || !mPicture) return;
  TMat3& transform = mPicture->GetDrawParams().transform;
  // Row 2 holds the translation; it is overwritten on each draw, so moves don't add up.
  transform(2, 0) = mMousePoint.x;
  transform(2, 1) = mMousePoint.y;
  transform(2, 2) = 0;
  TDraw2dScope scope;
  mPicture->Draw(TDrawParams(TVec2(0, 0), 1.0f, 1.0f), -1);
}

TCustomCursor* MakeCustomCursor(const TString& pictureName) {
  auto* cursor = new TCustomCursor;
  cursor->SetPicture(TSprite::Create(0, TTexture::Get(pictureName)), TVec2(1, 1));
  return cursor;
}
