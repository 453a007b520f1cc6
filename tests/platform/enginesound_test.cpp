// Sound in the running engine: the device opens with the engine (or the
// engine runs silent when it cannot), sounds load through the asset
// manager, and losing the focus pauses them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/assets/assetmanager.h"
#include "core/files/pathalias.h"
#include "core/sound/sound.h"
#include "core/sound/soundinstance.h"
#include "core/sound/soundinstancedata.h"
#include "core/sound/soundmanager.h"
#include "core/sound/soundmanagerdata.h"
#include "enginetestkit.h"
#include "platform/gfxdevicehooks.h"
#include "platform/platformdata.h"
#include "soundgen.h"
#include "system/sound/buffer.h"
#include "system/os/timer.h"
#include "system/sound/device.h"

namespace {

// Runs the whole engine twice, once with SDL's dummy audio driver and once with a driver that does
// not exist, and plays generated sounds in both. WriteBeep writes a 0.3 second tone into the user
// data folder, from where the update callback loads it through the "user:" alias. Frames then go
// on until the sound manager holds no instances or 20 seconds have passed. Results are stored in
// locals during the run and checked after it, when the device is gone.
bool WriteBeep(const std::string& file) {
  soundgen::SoundSpec spec;
  std::string error;
  return soundgen::ParseSound(file + " rate=44100 channels=2 : tone 440 0.3", spec, error) &&
         soundgen::WriteSound(spec, std::string(GetUserDataFolder().View()) + "/" + file, error);
}

TEST_F(EngineTest, SoundsPlayOnTheDeviceAndPauseWithTheFocus) {
  // Must be set before Run(), because SDL reads the variable when it starts its audio.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::shared_ptr<TSound> sound;
  std::shared_ptr<TSoundInstance> beep;
  bool device = false, loadedAsSound = false, playing = false, pausedWhenInactive = false, emptied = false;
  uint32_t start = 0;
  Record().onUpdate = [&](int n) {
    if (n == 1) {
      start = sys::os::Milliseconds();
      device = GetDirectSound() != nullptr && !GetDirectSound()->IsCapture();
      if (!WriteBeep("beep.ogg")) return;
      // Names ending ".ogg" are sounds to the asset manager.
      sound = CastToSound(GetAssetManager()->LoadAsset("user:beep.ogg?group=0", true, false));
      loadedAsSound = sound && sound->GetLoadState() == kAssetLoaded;
      if (!sound) return;
      // Only the looping instance is kept. It does not end by itself, so update 2 kills it;
      // otherwise the manager would never become empty.
      beep = sound->Play(true, 0.0f);
      sound->Play(false, 0.0f);  // a one-shot nobody keeps
    } else if (n == 2) {
      GetSoundManager()->UpdateInstances();
      uint32_t status = 0;
      if (beep && beep->GetData()->GetBuffer()) beep->GetData()->GetBuffer()->GetStatus(&status);
      // Status is a set of bits, so the playing bit is tested by itself.
      playing = status & sys::sound::kStatusPlaying;
      GetPlatformData()->SetActive(false);
      // Sampled between losing and regaining the focus; both the manager and the instance must
      // report the pause.
      pausedWhenInactive = GetSoundManager()->IsGloballyPaused() && beep->IsGloballyPaused();
      GetPlatformData()->SetActive(true);
      beep->Kill(0.0f);
    } else if (GetSoundManager()->GetInstanceCount() == 0 || sys::os::Milliseconds() - start > 20000) {
      // The one-shot plays to its end on the device and leaves the manager.
      emptied = GetSoundManager()->GetInstanceCount() == 0;
      // Also reached when 20000 ms have passed. The count is then still above zero and emptied
      // stays false, so a stuck sound fails the test instead of hanging it.
      TPlatform::GetInstance()->Quit(0);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(device) << "the dummy driver opens";
  EXPECT_TRUE(loadedAsSound);
  EXPECT_TRUE(playing);
  EXPECT_TRUE(pausedWhenInactive);
  EXPECT_TRUE(emptied);
  EXPECT_EQ(GetDirectSound(), nullptr);
}

TEST_F(EngineTest, RunsSilentWhenNoSoundDeviceOpens) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  bool graphics = false, noSound = false, played = false, emptied = false;
  uint32_t start = 0;
  Record().onUpdate = [&](int n) {
    if (n == 1) {
      start = sys::os::Milliseconds();
      graphics = GetGraphicsDevice() != nullptr && GetPlatformData()->HasWindow();
      // Only the device is missing; the sound manager must exist all the same.
      noSound = GetDirectSound() == nullptr && GetSoundManager() != nullptr;
      // If the file cannot be written or loaded, played stays false and the check after the run
      // fails.
      if (WriteBeep("quiet.ogg"))
        if (auto sound = TSound::Get("user:quiet.ogg", true)) played = sound->Play(false, 0.0f) != nullptr;
    } else if (GetSoundManager()->GetInstanceCount() == 0 || sys::os::Milliseconds() - start > 20000) {
      // Without a device the one-shot ends by its clock.
      emptied = GetSoundManager()->GetInstanceCount() == 0;
      TPlatform::GetInstance()->Quit(0);
    }
  };
  EXPECT_EQ(Run(), 0);
  // The variable belongs to the whole process, so a driver that opens is put back for the tests
  // that follow.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(graphics) << "the window and the graphics device are made all the same";
  EXPECT_TRUE(noSound);
  EXPECT_TRUE(played) << "sounds still play, silently";
  EXPECT_TRUE(emptied);
  EXPECT_NE(Log().find("DX Error: SNDERR_NODRIVER: No sound driver is available. (0x88b00001), File "
                       "soundmanagerdata, Line 40\n"),
            std::string::npos);
  EXPECT_NE(Log().find("Warning: No DirectSound handle found. No sound device on system?\n"), std::string::npos);
}

}  // namespace
