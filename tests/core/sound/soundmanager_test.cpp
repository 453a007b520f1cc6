// Sounds and the sound manager: names and their options, volumes of groups
// and the master, pauses, instances that end and leave the manager, the
// sound thread, events, and the asset map's sound lookup.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/assets/assetmanager.h"
#include "core/files/filelayerfixture.h"
#include "core/settings/settings.h"
#include "core/sound/sound.h"
#include "core/sound/soundinstance.h"
#include "core/sound/soundinstancedata.h"
#include "core/sound/soundmanager.h"
#include "soundtestkit.h"
#include "support/readfile.h"
#include "support/steppedsound.h"
#include "support/steppedtime.h"
#include "system/sound/buffer.h"

namespace {

using namespace std::chrono_literals;
// Drives sounds from their names through loading and playing to the mixed samples, and checks
// volumes, pauses, endings and events on the way. Most tests use a capture device: a step lets the
// manager update its instances, then mixes one period of kPeriod stereo frames that the test can
// inspect. Time limits are tested on a stepped clock, and the last test plays through SDL's disk
// driver. The manager and the device's open mode belong to the whole process, so the mode is set
// before a manager is created and put back afterwards.
constexpr int kPeriod = 1024;

TEST(TSoundManager, SingletonLifeAndSoundThread) {
  sys::sound::SetOpenMode(sys::sound::OpenMode::kCapture);
  EXPECT_EQ(GetSoundManager(), nullptr);
  TSoundManager* manager = CreateSoundManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(GetSoundManager(), manager);
  EXPECT_EQ(CreateSoundManager(), manager);
  EXPECT_TRUE(manager->Start());
  EXPECT_NE(GetDirectSound(), nullptr);
  // The sound thread runs a step about every 30 ms.
  auto until = std::chrono::steady_clock::now() + 2s;
  while (manager->GetUpdateCount() < 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  // Three steps need about 90 ms. The 2 s deadline makes a thread that never runs fail here
  // instead of hanging the test.
  EXPECT_GE(manager->GetUpdateCount(), 3);
  DestroySoundManager();
  EXPECT_EQ(GetSoundManager(), nullptr);
  EXPECT_EQ(GetDirectSound(), nullptr);
  sys::sound::SetOpenMode(sys::sound::OpenMode::kSystem);
}

TEST(TSoundManager, MasterAndGroupVolumes) {
  sys::sound::SetOpenMode(sys::sound::OpenMode::kCapture);
  TSoundManager manager;
  EXPECT_FLOAT_EQ(manager.GetVolume(-1), 1.0f);
  manager.SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(manager.GetVolume(0), 0.5f) << "a group without its own volume follows the master";
  manager.SetGroupVolume(1, 0.4f);
  // The group's own level times the master's: 0.4 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(manager.GetVolume(1), 0.2f);
  EXPECT_FLOAT_EQ(manager.GetGroupVolume(1), 0.2f);
  EXPECT_FLOAT_EQ(manager.GetVolume(-1), 0.5f);
  // The value is kept for group -1 without touching the master: GetGroupVolume(-1) gives 0.1 * 0.5
  // = 0.05, GetVolume(-1) stays 0.5.
  manager.SetGroupVolume(-1, 0.1f);
  EXPECT_FLOAT_EQ(manager.GetVolume(-1), 0.5f) << "-1 is the master for GetVolume";
  EXPECT_FLOAT_EQ(manager.GetGroupVolume(-1), 0.05f) << "but an ordinary group for GetGroupVolume";
  sys::sound::SetOpenMode(sys::sound::OpenMode::kSystem);
}

TEST(SoundNames, OptionsFollowTheFirstQuestionMark) {
  // A missing number reads as group 0, and "12x" as 12. In "a?b?group=2" the path ends at the
  // first mark, yet the group is still found behind the second one. Option words before the mark
  // are part of the path.
  struct Case {
    const char* name;
    const char* path;
    int32_t group;
    bool inMemory;
  } cases[] = {
      {"audio/sfx/000.ogg?group=0", "audio/sfx/000.ogg", 0, false},
      {"audio/menu.ogg?group=1", "audio/menu.ogg", 1, false},
      {"a.ogg?inmemory&group=1", "a.ogg", 1, true},
      {"a.ogg?group=", "a.ogg", 0, false},
      {"a.ogg?group=12x,inmemory", "a.ogg", 12, true},
      {"a.ogg", "a.ogg", 0, false},
      {"inmemory/group=3.ogg", "inmemory/group=3.ogg", 0, false},
      {"a?b?group=2", "a", 2, false},
  };
  for (const Case& c : cases) {
    TSoundOptions options = ParseSoundName(c.name);
    EXPECT_EQ(options.path, TString(c.path)) << c.name;
    EXPECT_EQ(options.group, c.group) << c.name;
    EXPECT_EQ(options.inMemory, c.inMemory) << c.name;
  }
}

// A manager on the capture device over a fresh file layer; sounds are
// written to the user-data folder. The sound thread runs as always; the test
// also steps the manager itself between device periods, as the thread would.
class ManagerTest : public FileLayerTest {
 protected:
  // The open mode must be set before CreateSoundManager(), because creating the manager opens the
  // device.
  void SetUp() override {
    FileLayerTest::SetUp();
    RegisterOggDataSource();
    sys::sound::SetOpenMode(sys::sound::OpenMode::kCapture);
    manager = CreateSoundManager();
  }
  // The manager goes first, while the files and settings its sounds use are still there. The fault
  // hook is cleared for every test, so one that fails halfway cannot pass it on to the next.
  void TearDown() override {
    DestroySoundManager();
    sys::sound::SetOpenMode(sys::sound::OpenMode::kSystem);
    sys::sound::SetFaultHook(nullptr);
    ClearConfig();
    FileLayerTest::TearDown();
  }

  // Writes the sound; answers its engine name.
  TString Ogg(const std::string& line) {
    // Only the file name is kept, which is enough because the sounds lie directly in the user
    // folder.
    const std::string path = soundtest::MakeOgg(mTemp.Path() / "user", line);
    return TString(("user:" + std::filesystem::path(path).filename().string()).c_str());
  }
  // Answers interleaved stereo, 2,048 values for each period of about 23 ms at 44,100 Hz. Updating
  // before mixing lets the streams fill their buffers before the device reads them.
  std::vector<int16_t> Step(int periods) {
    std::vector<int16_t> out;
    for (int i = 0; i < periods; ++i) {
      manager->UpdateInstances();
      // Without a device the instances are still updated, but nothing is mixed and the answer is
      // empty.
      if (!GetDirectSound()) continue;
      std::vector<int16_t> part(2 * kPeriod);
      GetDirectSound()->Mix(part.data(), kPeriod);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  static sys::sound::Buffer* BufferOf(const std::shared_ptr<TSoundInstance>& instance) {
    return instance->GetData()->GetBuffer();
  }
  // Asks the device buffer rather than the instance, so it shows what a pause really did. The
  // instance must have a buffer.
  static bool Playing(const std::shared_ptr<TSoundInstance>& instance) {
    uint32_t status = 0;
    BufferOf(instance)->GetStatus(&status);
    return status & sys::sound::kStatusPlaying;
  }
  int LogCount(const std::string& line) const { return soundtest::CountLines(LogText(), line); }

  // Not owned through this pointer: CreateSoundManager() makes the object and
  // DestroySoundManager() ends it.
  TSoundManager* manager = nullptr;
};

TEST_F(ManagerTest, SoundsAreRegisteredUnderTheirWholeName) {
  TAssetManager assets;
  Ogg("s.ogg rate=22050 channels=1 : tone 440 0.2");
  Write("user/bad.ogg", "no sound in here");
  // Both names lead to the same file and group. The options in the name alone make them separate
  // assets.
  auto withGroup = TSound::Get("user:s.ogg?group=0", false);
  auto plain = TSound::Get("user:s.ogg", false);
  ASSERT_TRUE(withGroup && plain);
  EXPECT_NE(withGroup, plain) << "two names, two assets";
  EXPECT_EQ(withGroup->GetFileName(), plain->GetFileName());
  EXPECT_EQ(withGroup->GetGroup(), 0);
  EXPECT_EQ(plain->GetGroup(), 0);
  EXPECT_EQ(TSound::Get("user:s.ogg?group=0", false), withGroup);
  EXPECT_EQ(assets.FindAsset("user:s.ogg?group=0"), withGroup) << "no short names";

  auto bare = TSound::Get("user:s?group=1,inmemory", true);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetFileName(), TString("user:s.ogg")) << "found with .ogg appended";
  EXPECT_EQ(assets.FindAsset("user:s?group=1,inmemory"), bare) << "but known by the name asked for";
  EXPECT_EQ(bare->GetGroup(), 1);
  EXPECT_TRUE(bare->IsInMemory());
  EXPECT_FLOAT_EQ(bare->GetDuration(), 0.2f);
  EXPECT_TRUE(CastToSound(bare)) << "a sound is a kind of asset";
  EXPECT_TRUE(bare->IsKindOf(TAsset::ClassId()));

  // The file exists, so Get() answers a sound; that it holds no audio only shows when it is
  // played.
  auto bad = TSound::Get("user:bad.ogg", false);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->Play(false, 0.0f), nullptr) << "a sound that does not load does not play";
  EXPECT_EQ(bad->GetLoadState(), kAssetFailed);
  EXPECT_EQ(TSound::Get("user:bad.ogg", false), bad) << "a failed sound stays registered";
  // Still one line after the second Get(), so the failed load was not tried and logged again.
  EXPECT_EQ(LogCount("TSound Loader: No valid sound file found: user:bad.ogg"), 1);
  EXPECT_EQ(bad->GetDuration(), 0.0f);

  EXPECT_EQ(TSound::Get("", false), nullptr);
  EXPECT_EQ(TSound::Get("user:missing.ogg", false), nullptr);
  EXPECT_EQ(LogText().find("missing"), std::string::npos);
}

TEST_F(ManagerTest, GroupAndMasterVolumesMultiplyAtTheBuffers) {
  auto effect = TSound::Get(Ogg("e.ogg rate=44100 channels=2 : tone 440 3"), false);
  auto music = TSound::Get(Ogg("m.ogg rate=44100 channels=2 : tone 220 3") + "?group=1", false);
  manager->SetGroupVolume(1, 0.5f);
  auto e = effect->Play(true, 0.0f);
  auto m = music->Play(true, 0.0f);
  ASSERT_TRUE(e && m);
  EXPECT_EQ(BufferOf(e)->GetVolume(), 0) << "a group with no volume plays at the master's";
  // The levels here fit 5000 * (level - 1): 0.5 gives -2500, and 0.5 * 0.5 = 0.25 gives -3750.
  // Level 0 is a case apart at -10000.
  EXPECT_EQ(BufferOf(m)->GetVolume(), -2500);
  manager->SetMasterVolume(0.5f);
  EXPECT_EQ(BufferOf(e)->GetVolume(), -2500);
  EXPECT_EQ(BufferOf(m)->GetVolume(), -3750);
  // Moves the play cursors well away from 0, so that a restart would show in the positions
  // compared below.
  Step(20);
  manager->SetMasterVolume(0.0f);
  EXPECT_EQ(BufferOf(e)->GetVolume(), -10000) << "master 0 silences everything at once";
  EXPECT_EQ(BufferOf(m)->GetVolume(), -10000);
  uint32_t before = 0, after = 0;
  BufferOf(m)->GetCurrentPosition(&before, nullptr);
  Step(3);
  manager->SetMasterVolume(1.0f);
  BufferOf(m)->GetCurrentPosition(&after, nullptr);
  EXPECT_EQ(BufferOf(e)->GetVolume(), 0);
  EXPECT_EQ(BufferOf(m)->GetVolume(), -2500);
  // The position counts bytes: 3 periods of 1,024 frames at 4 bytes each are 12,288.
  EXPECT_EQ(after, before + 3 * kPeriod * 4) << "they played on silently, not from the start";
  // Levels above 1 are clamped, so the device takes them.
  manager->SetMasterVolume(1.0f);
  manager->SetGroupVolume(1, 3.0f);
  EXPECT_EQ(BufferOf(m)->GetVolume(), 0);
  EXPECT_EQ(LogText().find("DX Error"), std::string::npos);
}

TEST_F(ManagerTest, GlobalPauseStopsAndRestartsEverything) {
  // Both sounds outlast the 100 periods heard, about 2.3 s, so neither runs out during the
  // comparison.
  const TString a = Ogg("a.ogg rate=44100 channels=2 : chirp 200 900 3.5 0.3");
  const TString b = Ogg("b.ogg rate=22050 channels=1 : tone 330 4 0.3");
  const std::vector<int16_t> refA = soundtest::Decode(std::string(a.View()));
  const std::vector<int16_t> refB = soundtest::Decode(std::string(b.View()));
  auto sa = TSound::Get(a, false)->Play(false, 0.0f);
  auto sb = TSound::Get(b, false)->Play(true, 0.0f);
  std::vector<int16_t> heard = Step(40);
  // Paused twice but released once below: the pause is a state, not a count.
  manager->PauseAll(true);
  manager->PauseAll(true);
  EXPECT_TRUE(manager->IsGloballyPaused());
  EXPECT_FALSE(Playing(sa));
  EXPECT_FALSE(Playing(sb));
  // Started during the pause: silent until it ends.
  const TString c = Ogg("c.ogg rate=44100 channels=1 : tone 1000 0.5 0.3");
  auto late = TSound::Get(c, false)->Play(false, 0.0f);
  std::vector<int16_t> paused = Step(30);
  EXPECT_EQ(std::count(paused.begin(), paused.end(), 0), long(paused.size()));
  EXPECT_FALSE(Playing(late));
  manager->PauseAll(false);
  std::vector<int16_t> more = Step(60);
  EXPECT_TRUE(Playing(sa));
  EXPECT_TRUE(Playing(late));
  heard.insert(heard.end(), more.begin(), more.end());

  // a and b started together; with the pause cut out, nothing is missing or
  // out of place. b, at 22,050 Hz, reaches the device interpolated; c joins
  // in at the first period after the pause.
  const std::vector<int16_t> refC = soundtest::Decode(std::string(c.View()));
  // Rebuilds the left channel from the decoded files. Mono b and c go into it unscaled, and a
  // gives every second value of its stereo samples.
  for (size_t frame = 0; frame < heard.size() / 2; ++frame) {
    const int fromB = refB[frame / 2];
    const int nextB = refB[frame / 2 + 1];
    // Odd frames lie halfway between two samples of b. 16384 is half of 32768, and the shift
    // rounds down: between 100 and 103 the result is 100 + 1 = 101.
    int expected = refA[2 * frame] + (frame % 2 ? fromB + (((nextB - fromB) * 16384) >> 15) : fromB);
    // Wraps round for frames before the pause, so the next line tests the frame itself before
    // using it.
    const size_t frameC = frame - 40 * kPeriod;
    if (frame >= 40 * kPeriod && frameC < refC.size()) expected += refC[frameC];
    // The clamp matches 16-bit output, since the sum of three sounds may leave that range.
    ASSERT_EQ(heard[2 * frame], std::clamp(expected, -32768, 32767)) << frame;
  }
}

TEST_F(ManagerTest, OwnPauseOutlastsTheGlobalOne) {
  auto sound = TSound::Get(Ogg("o.ogg rate=44100 channels=2 : tone 440 3"), false);
  auto instance = sound->Play(true, 0.0f);
  Step(2);
  sound->Pause(true);
  EXPECT_FALSE(Playing(instance));
  manager->PauseAll(true);
  // Ending the global pause must not restart a sound that was paused on its own.
  manager->PauseAll(false);
  Step(2);
  EXPECT_FALSE(Playing(instance)) << "still paused by itself";
  EXPECT_TRUE(instance->IsOwnPaused());
  sound->Pause(false);
  EXPECT_TRUE(Playing(instance));
  sound->Stop();
  // Stop() takes the instance out of the manager at once, with no step in between, though the test
  // still holds a handle.
  EXPECT_EQ(manager->GetInstanceCount(), 0u);
  sound->Stop();  // nothing playing: nothing to do
}

TEST_F(ManagerTest, OneShotsEndAndLeaveTheManager) {
  auto sound = TSound::Get(Ogg("s.ogg rate=44100 channels=2 : tone 880 0.2"), false);
  auto music = TSound::Get(Ogg("m.ogg rate=44100 channels=1 : tone 110 0.2") + "?group=1", false);
  // With the handles dropped, the manager's own references are what keep these instances playing.
  for (int i = 0; i < 3; ++i) EXPECT_NE(sound->Play(false, 0.0f), nullptr);  // handles dropped
  // A weak handle, so that expired() below shows whether the manager has let go.
  std::weak_ptr<TSoundInstance> looping = music->Play(true, 0.0f);
  EXPECT_EQ(manager->GetInstanceCount(), 4u);
  // A short one-shot stays until its buffer's first half, data and then silence, has played. 300
  // periods, about 7 s, are only a bound against hanging.
  for (int i = 0; i < 300 && manager->GetInstanceCount() > 1; ++i) Step(1);
  EXPECT_EQ(manager->GetInstanceCount(), 1u) << "the one-shots ended";
  EXPECT_FALSE(looping.expired()) << "a looping sound plays until it is stopped";
  manager->StopGroup(1);
  EXPECT_EQ(manager->GetInstanceCount(), 0u);
  EXPECT_TRUE(looping.expired());
}

TEST_F(ManagerTest, KillFadesOutAndAPauseCutsTheFadeShort) {
  // Made before the sounds are played, so their fades run on this clock and not on the machine's.
  SteppedTime time;
  auto sound = TSound::Get(Ogg("k.ogg rate=44100 channels=2 : tone 440 3"), false);
  auto fading = sound->Play(false, 0.0f);
  auto cut = sound->Play(false, 0.0f);
  Step(2);
  fading->Kill(0.5f);
  cut->Kill(0.5f);
  cut->SetGlobalPause(true);
  EXPECT_TRUE(cut->GetData()->IsFinished()) << "a pause stops a dying instance at once";
  EXPECT_FALSE(fading->GetData()->IsFinished());
  time.Advance(250);
  Step(1);
  // Halfway through the 500 ms fade the level is 0.5, which is -2500 at the buffer.
  EXPECT_EQ(BufferOf(fading)->GetVolume(), -2500);
  time.Advance(251);
  Step(1);
  // 250 + 251 = 501 ms, just past the end of the fade.
  EXPECT_TRUE(fading->GetData()->IsFinished());
  // One more step lets the manager drop the instances that have finished.
  Step(1);
  EXPECT_EQ(manager->GetInstanceCount(), 0u);
}

// The test stacks' sound: each step plays the time the stepped clock moved,
// so a sound lasts its playing time on that clock, not on the machine's.
TEST_F(ManagerTest, ASteppedSoundLastsItsPlayingTimeOnTheSteppedClock) {
  SteppedTime time;
  SteppedSound stepped;
  // Its data and silence fill the first half (65,536 frames, 1.486 s); the
  // stream ends as the cursor enters the silent second half.
  auto sound = TSound::Get(Ogg("h.ogg rate=44100 channels=2 : tone 440 0.2"), false);
  ASSERT_NE(sound->Play(false, 0.0f), nullptr);
  // Steps of 16 ms bracket the end at 1.486 s: 92 of them make 1.472 s, and 93 make 1.488 s.
  auto frames = [&](int count) {
    for (int n = 0; n < count; ++n) {
      time.Advance(16);
      stepped.Step();
    }
  };
  frames(92);
  EXPECT_EQ(manager->GetInstanceCount(sound), 1u) << "1.472 s in";
  frames(1);
  EXPECT_EQ(manager->GetInstanceCount(sound), 0u) << "1.488 s in";
  // A clock set back plays nothing.
  ASSERT_NE(sound->Play(false, 0.0f), nullptr);
  // Five seconds back is longer than the whole stream lasts, so the sound would end early if the
  // jump were taken as time played.
  time.Set(time.Now() - 5000);
  stepped.Step();
  frames(92);
  EXPECT_EQ(manager->GetInstanceCount(sound), 1u);
}

// No device at all: sounds still load and play, silently, and one-shots end
// by their clocks.
TEST_F(ManagerTest, WithoutADeviceOneShotsEndByTheirClock) {
  // The fixture's manager already has its device, so a new one must be created under the hook that
  // makes opening fail.
  DestroySoundManager();
  // Only opening fails; every other call reports success.
  sys::sound::SetFaultHook([](sys::sound::Call call) {
    return call == sys::sound::Call::kOpen ? uint32_t(sys::kSoundNoDriver) : uint32_t(sys::kDeviceOk);
  });
  manager = CreateSoundManager();
  EXPECT_EQ(GetDirectSound(), nullptr);
  EXPECT_EQ(LogCount("DX Error: SNDERR_NODRIVER: No sound driver is available. (0x88b00001), File "
                     "soundmanagerdata, Line 40"),
            1);
  SteppedTime time;
  auto sound = TSound::Get(Ogg("n.ogg rate=44100 channels=2 : tone 440 0.5"), false);
  ASSERT_NE(sound->Play(false, 0.0f), nullptr);
  std::weak_ptr<TSoundInstance> looping = sound->Play(true, 0.0f);
  Step(1);
  EXPECT_EQ(manager->GetInstanceCount(), 2u);
  // Just past the sound's 0.5 s. With no buffer to run out, the clock alone decides that the
  // one-shot is over.
  time.Advance(501);
  Step(2);
  EXPECT_EQ(manager->GetInstanceCount(), 1u) << "the one-shot is gone, the loop plays on";
  sound->Stop();
  EXPECT_EQ(manager->GetInstanceCount(), 0u);
  EXPECT_TRUE(looping.expired());
}

TEST_F(ManagerTest, DroppedSoundsWithWarnOnDeadSound) {
  SetConfig("warnondeadsound", "1");
  const TString name = Ogg("w.ogg rate=44100 channels=2 : tone 440 0.2");
  // The only handle to the sound is a temporary that is gone after this statement.
  auto once = TSound::Get(name + "?group=1", false)->Play(false, 0.0f);
  // The extra "loop" gives this sound a name of its own, so it is not the asset used by the
  // one-shot.
  std::weak_ptr<TSoundInstance> looping = TSound::Get(name + "?group=1,loop", false)->Play(true, 0.0f);
  ASSERT_TRUE(once && !looping.expired());
  EXPECT_EQ(once->GetGroup(), 1);
  // Both sounds are dropped by every caller: the streams still hold them.
  for (int i = 0; i < 300 && manager->GetInstanceCount() > 1; ++i) Step(1);
  EXPECT_EQ(manager->GetInstanceCount(), 1u);
  EXPECT_FALSE(looping.expired()) << "a looping stream keeps its sound";
  EXPECT_EQ(once->GetSound(), nullptr) << "read to its end, the stream let its sound go";
  // The instance still answers its group although the sound it came from is gone.
  EXPECT_EQ(once->GetGroup(), 1) << "the group it had";
  const std::string text = LogText();
  EXPECT_NE(text.find(":user:w.ogg]::IsDonePlaying() notices no owner - calls Kill.\n"), std::string::npos);
}

TEST_F(ManagerTest, AssetMapFindsItsSounds) {
  TAssetManager assets;
  RegisterSoundAssetKinds();
  const TString name = Ogg("m.ogg rate=22050 channels=1 : tone 440 0.1");
  // An asset that is not a sound, to tell a wrong kind from a missing name: only the missing name
  // is logged.
  class Plain : public TAsset {};
  TAssetMap map;
  map.AddAsset(name);
  map.AddAsset("plain", std::make_shared<Plain>());
  auto sound = map.GetSound(name);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(map.GetSound("user:m.ogg"), sound);
  EXPECT_EQ(map.GetSound("user:missing.ogg"), nullptr);
  EXPECT_EQ(LogCount("Sound asset not found: user:missing.ogg"), 1);
  EXPECT_EQ(map.GetSound("plain"), nullptr);
  EXPECT_EQ(LogText().find("Sound asset not found: plain"), std::string::npos) << "another kind is no error";

  const TString other = Ogg("x.ogg rate=22050 channels=1 : tone 440 0.1");
  // The file is on disk, but without auto-load the map answers only for names added to it.
  EXPECT_EQ(map.GetSound(other), nullptr);
  map.SetAutoLoad(true);
  EXPECT_NE(map.GetSound(other + "?group=0"), nullptr) << "auto-load brings in a missing name";
  EXPECT_NE(map.GetSound("user:x.ogg?group=0"), nullptr);
}

// Counts the two kinds of event. The tests read the counts after manager->Update(), which delivers
// them.
class Listener : public TSoundEventListener {
 public:
  void OnSoundChanged(const std::shared_ptr<TSoundInstance>&) override { ++changed; }
  void OnSoundFinished(const std::shared_ptr<TSoundInstance>&) override { ++finished; }
  int changed = 0, finished = 0;
};

TEST_F(ManagerTest, EventsReachTheListenerOnTheFrameUpdate) {
  SteppedTime time;
  auto sound = TSound::Get(Ogg("v.ogg rate=44100 channels=2 : tone 440 0.2"), false);
  auto instance = sound->Play(false, 0.0f);
  auto listener = std::make_shared<Listener>();
  instance->GetData()->SetListener(listener);
  Step(2);  // the stream runs out in its first fill and queues its end
  manager->Update();
  EXPECT_EQ(listener->finished, 0) << "not before the sound's length on its clock";
  // Reaches the sound's 0.2 s. The stream had run out of data long before, but the end is
  // announced by playing time.
  time.Advance(200);
  manager->Update();
  EXPECT_EQ(listener->finished, 1);
  manager->Update();
  EXPECT_EQ(listener->finished, 1) << "delivered once";
  EXPECT_EQ(listener->changed, 0);
}

// A file whose last page claims a final position near 2^63 lasts 10^14 s and
// more by its own account: its end is announced at the last millisecond the
// instance's clock can tell, never at once or as a change of sound.
TEST_F(ManagerTest, EndOfASoundThatClaimsAnEndlessLengthWaitsForTheClocksLast) {
  SteppedTime time;
  const TString name = Ogg("lie.ogg rate=8000 channels=1 : chirp 300 3000 8");
  // The file must be changed before Get() and Play() read it. At 8,000 Hz the claimed position
  // comes to about 1.15 * 10^15 seconds.
  soundtest::SetLastGranule(Path("user/lie.ogg"), INT64_MAX - 4096);
  auto sound = TSound::Get(name, false);
  EXPECT_GT(sound->GetDuration(), 1e14f);
  auto instance = sound->Play(false, 0.0f);
  ASSERT_NE(instance, nullptr);
  auto listener = std::make_shared<Listener>();
  instance->GetData()->SetListener(listener);
  Step(2);  // what the file holds runs out in the first fill
  manager->Update();
  EXPECT_EQ(listener->changed, 0);
  EXPECT_EQ(listener->finished, 0);
  // Stops one millisecond short of UINT32_MAX, the clock's last value, about 49.7 days. The single
  // millisecond added next brings the end.
  time.Advance(UINT32_MAX - 1);
  manager->Update();
  EXPECT_EQ(listener->finished, 0);
  time.Advance(1);
  manager->Update();
  EXPECT_EQ(listener->finished, 1);
  EXPECT_EQ(listener->changed, 0);
}

// The real thing on SDL's disk driver: the sound thread feeds the stream,
// SDL's audio thread mixes it and the driver writes it to a file.
TEST(SoundOnDiskDriver, PlaysTheDecodedSamplesInOrder) {
  TempDir temp;
  std::filesystem::create_directories(temp.Path() / "user");
  SetDataFolders(TString((temp / "user/").c_str()), TString(), TString());
  RegisterOggDataSource();
  soundtest::MakeOgg(temp.Path() / "user", "d.ogg rate=44100 channels=2 : chirp 300 1200 0.4 0.5");
  const std::vector<int16_t> reference = soundtest::Decode("user:d.ogg");
  // SDL reads these variables when the audio device is opened, so they must be set before the
  // manager is created.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (temp / "out.raw").c_str(), 1);
  TSoundManager* manager = CreateSoundManager();
  ASSERT_NE(GetDirectSound(), nullptr);
  ASSERT_NE(TSound::Get("user:d.ogg", false)->Play(false, 0.0f), nullptr);
  // 0.4 s of sound, the rest of its half and the silent half: about 3 s.
  auto until = std::chrono::steady_clock::now() + 10s;
  while (manager->GetInstanceCount() > 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(manager->GetInstanceCount(), 0u);
  // Closes the device before out.raw is read back.
  DestroySoundManager();
  SetDataFolders(TString(), TString(), TString());

  const std::string raw = ReadWholeFile(temp / "out.raw");
  std::vector<int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);
  // The driver may write silence before the stream starts, so the comparison begins at the first
  // sample that is not zero.
  auto first = std::find_if(out.begin(), out.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, out.end());
  // Clearing the lowest bit goes back to the left sample of the frame, for example from 7 to 6, so
  // the channels stay in step.
  const size_t start = static_cast<size_t>(first - out.begin()) & ~size_t(1);
  auto firstRef = std::find_if(reference.begin(), reference.end(), [](int16_t s) { return s != 0; });
  // The reference skips its own leading zeros the same way, which lines up both sides on the first
  // audible frame.
  const size_t offset = static_cast<size_t>(firstRef - reference.begin()) & ~size_t(1);
  ASSERT_GE(out.size(), start + reference.size() - offset);
  EXPECT_TRUE(std::equal(reference.begin() + offset, reference.end(), out.begin() + start));
  // 2 * 44,100 values are one second of stereo. The 17,640 frames of sound leave about 47,900 of
  // the first half's 65,536 silent, which is already more than that.
  EXPECT_GE(out.size() - start, reference.size() - offset + 2 * 44100) << "followed by silence";
  // Everything after the sound must be exactly zero, so no old data is repeated while the stream
  // runs out.
  EXPECT_EQ(std::count(out.begin() + start + (reference.size() - offset), out.end(), 0),
            long(out.size() - start - (reference.size() - offset)));
}

}  // namespace
