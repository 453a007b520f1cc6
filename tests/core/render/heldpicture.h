#pragma once
// A picture whose first load and whose preparations can wait at gates, and
// which notes what its loads found: whether its preparation was still in a
// helper's hands, whether a decoding was there to take.
#include <atomic>
#include <memory>

#include "core/render/surfacetexture.h"
#include "support/gate.h"

class HeldPicture : public TSurfaceTexture {
 public:
  // Not registered, not queued.
  static std::shared_ptr<HeldPicture> Make(const TString& name, Gate* firstLoad, Gate* prepare) {
    auto picture = std::make_shared<HeldPicture>();
    picture->mFirstLoad = firstLoad;
    picture->mPrepare = prepare;
    picture->GetTextureData()->SetFileName(name);
    picture->GetTextureData()->SetFlag(kTextureAutoAlpha, true);
    return picture;
  }

  bool Load() override {
    if (preparing.load()) loadedWhilePrepared = true;
    foundPrepared = GetTextureData()->HasPrepared();
    if (loads.fetch_add(1) == 0 && mFirstLoad) mFirstLoad->Pass();
    return TSurfaceTexture::Load();
  }
  void Prepare() override {
    preparing = true;
    if (mPrepare) mPrepare->Pass();
    TSurfaceTexture::Prepare();
    prepares.fetch_add(1);
    preparing = false;
  }

  std::atomic<int> loads{0}, prepares{0};
  std::atomic<bool> preparing{false}, loadedWhilePrepared{false}, foundPrepared{false};

 private:
  Gate* mFirstLoad = nullptr;
  Gate* mPrepare = nullptr;
};
