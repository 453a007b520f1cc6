#include "game/shell/screens/firstscreenpictures.h"

#include "core/render/texture.h"
#include "game/content/names/contentnames.h"

void C_FirstScreenPictures::Queue() {
  mPictures.clear();
  for (const char* name : kMainMenuPictures)
    if (std::shared_ptr<TTexture> picture = TTexture::Get(name)) mPictures.push_back(std::move(picture));
}

void C_FirstScreenPictures::Request() {
  // The latest urgent request is the next job and the earlier ones follow it
  // in turn: the last picture is asked for first.
  for (auto picture = mPictures.rbegin(); picture != mPictures.rend(); ++picture)
    if ((*picture)->GetLoadState() == kAssetNotLoaded) (*picture)->QueueLoad(true);
}
