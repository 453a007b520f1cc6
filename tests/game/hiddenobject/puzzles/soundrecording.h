#pragma once
// A screen made as a subclass that notes every sound it plays, in order, as
// it hands it to the overlay, in gPlayedSounds; register
// SoundRecording<Screen>::Create for the screen's window type.
#include <string>
#include <vector>

#include "core/base/tstring.h"

class TWindow;

inline std::vector<std::string> gPlayedSounds;

template <class Screen>
class SoundRecording : public Screen {
 public:
  static TWindow* Create() { return new SoundRecording; }
  void PlaySound(const TString& name, bool loop) override {
    gPlayedSounds.emplace_back(name.View());
    Screen::PlaySound(name, loop);
  }
};
