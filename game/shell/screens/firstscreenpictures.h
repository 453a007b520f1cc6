#pragma once
// The first screen's pictures (the main menu's), asked for at start ahead of
// the screen. Queued before the window and the graphics device are made, the
// loader's helpers read them meanwhile (the loader's queue takes no picture
// before the first frame unless it is waited for); made the loader's next
// jobs once the device exists, they are loaded while the game goes on to the
// menu, which then finds them loaded rather than waiting for each. Kept until
// the menu holds them itself.
#include <memory>
#include <vector>

class TTexture;

class C_FirstScreenPictures {
 public:
  // Before the display mode is set: the pictures, queued.
  void Queue();
  // Once the device is made: those not loaded yet become the loader's next
  // jobs, in the order the menu shows them.
  void Request();
  // Once the menu is open.
  void Release() { mPictures.clear(); }
  const std::vector<std::shared_ptr<TTexture>>& GetPictures() const { return mPictures; }

 private:
  std::vector<std::shared_ptr<TTexture>> mPictures;
};
