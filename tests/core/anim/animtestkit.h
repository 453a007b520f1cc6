#pragma once
// Shared pieces of the animation tests: descriptions put into the game's
// data (the "assets" folder, indexed as the engine indexes it), ".anm" files
// written field by field, and a clock driven by hand.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/anim/animatedtexture.h"
#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/files/assetindex.h"
#include "core/files/filelayerfixture.h"
#include "support/anmwriter.h"
#include "support/steppedtime.h"

// A file below "assets", indexed; its engine name.
template <class Base>
class AssetFiles : public Base {
 protected:
  TString PutAsset(const std::string& name, const std::string& bytes) {
    this->Write("assets/" + name, bytes);
    IndexAssetFolder("assets", TString());
    return TString(name.c_str());
  }
  bool Logged(const std::string& text) const { return this->LogText().find(text) != std::string::npos; }
  int LoggedCount(const std::string& text) const {
    const std::string log = this->LogText();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
};

// An animated texture made straight from a name, outside the asset manager,
// for reading descriptions.
inline std::shared_ptr<TAnimatedTexture> Unregistered(const TString& name) {
  return std::make_shared<TAnimatedTexture>(name);
}

// A timeline built in code: one key frame per entry.
inline std::shared_ptr<TKeyFramedAnimation> Timeline(const std::vector<T2dKeyFrame>& keyFrames,
                                                     const char* name = "main", int32_t totalMs = 100000) {
  auto animation = std::make_shared<TKeyFramedAnimation>(name, totalMs, 50);
  for (const T2dKeyFrame& keyFrame : keyFrames) animation->AddKeyFrame(keyFrame);
  animation->ResolveJumpTargets();
  return animation;
}

inline T2dKeyFrame Key(int32_t duration, int32_t frame, int32_t command = kCommandNone, const char* argument = "",
                       const char* name = "") {
  T2dKeyFrame keyFrame;
  keyFrame.duration = duration;
  keyFrame.frame = frame;
  keyFrame.command = command;
  keyFrame.argument = argument;
  keyFrame.name = name;
  return keyFrame;
}
