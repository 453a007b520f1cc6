#pragma once
// TCustomCursor: the game's own mouse cursor. A full-screen window among the
// window manager's top windows (drawn above every modal window) that follows
// the mouse and draws a picture with its hot spot on the mouse point. Nothing
// is drawn before the first mouse move, nor after the mouse has left the game
// area until it moves in again. The settings object makes four of them and
// shows at most one.
#include <memory>

#include "core/base/mathtypes.h"
#include "core/windows/window.h"

class TSprite;

class TCustomCursor : public TWindow {
 public:
  TCustomCursor() = default;

  bool OnAttach() override;
  void Draw() override;
  bool OnMouseMove(TPoint point) override;
  bool OnMouseLeave() override;

  // The hot spot is the picture pixel that lies on the mouse point; an
  // empty sprite removes the picture.
  void SetPicture(const std::shared_ptr<TSprite>& picture, const TVec2& hotSpot);
  void SetShown(bool shown) { mShown = shown; }
  bool IsShown() const { return mShown; }
  bool IsOutside() const { return mOutside; }
  const TVec2& GetMousePoint() const { return mMousePoint; }

 private:
  TVec2 mMousePoint;
  std::shared_ptr<TSprite> mPicture;
  bool mOutside = true;
  bool mShown = true;
};

// A cursor window for the picture name (a layer-0 sprite of its texture, hot
// spot (1, 1)); the caller hands it to the window manager's top windows.
TCustomCursor* MakeCustomCursor(const TString& pictureName);
