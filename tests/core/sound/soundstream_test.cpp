// Streams on the capture-mode device: each poll refills a half when the
// cursor has left it, and the test reads back every mixed sample.
#include <gtest/gtest.h>

#include "core/base/clock.h"
#include "core/sound/soundinstancedata.h"
#include "soundtestkit.h"
#include "support/logcapture.h"
#include "support/steppedtime.h"
#include "system/sound/buffer.h"

namespace {

using soundtest::PatternSource;
// 64 periods of kPeriod play one half exactly, so the cursor meets the edge of a half at the end
// of a period, never inside one.
constexpr uint32_t kHalfFrames = 65536;  // of 16-bit stereo
constexpr int kPeriod = 1024;

class StreamTest : public ::testing::Test {
 protected:
  // The hook outlives the test body. RefusedLockIsRetriedWithTheSameData leaves one set that
  // refers to its local count, so it must go before the device is torn down or another test makes
  // a call.
  void TearDown() override { sys::sound::SetFaultHook(nullptr); }

  std::unique_ptr<TSoundInstanceData> Make(std::shared_ptr<TSoundDataSource> source, bool loop) {
    clock = TClock::Create();
    clock->Start();
    return std::make_unique<TSoundInstanceData>(clock, std::move(source), nullptr, loop);
  }
  // Plays on as the sound thread does: a poll, then one device period,
  // periods times; answers the output.
  std::vector<int16_t> Run(TSoundInstanceData& stream, int periods) {
    std::vector<int16_t> out;
    for (int i = 0; i < periods; ++i) {
      // The poll comes first because Play only readies the stream: the first Refill fills the
      // buffer and starts it, so the first period mixed begins at frame 0. The answer is ignored,
      // so Run goes on past a sound's end and collects silence.
      stream.Refill();
      std::vector<int16_t> part = device.Mix(kPeriod);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  // Answers a byte offset into the buffer; divided by 4 it is a frame. It equals the frame of the
  // source only until the cursor first wraps, after two halves.
  uint32_t PlayCursor(TSoundInstanceData& stream) {
    uint32_t play = 0;
    stream.GetBuffer()->GetCurrentPosition(&play, nullptr);
    return play;
  }

  // Built in this order and destroyed in reverse: stepped time and the log capture are in place
  // before the device opens and stay until it has closed.
  SteppedTime time;
  LogCapture log;
  soundtest::CaptureDevice device;
  std::shared_ptr<TClock> clock;
};

TEST_F(StreamTest, ShortLoopIsSeamlessAcrossItsLoopPoint) {
  auto source = std::make_shared<PatternSource>(10007, 2);
  auto stream = Make(source, true);
  stream->Play(true, 0.0f);
  // Across three halves: the loop point falls inside halves and on no edge.
  std::vector<int16_t> out = Run(*stream, 200);
  // 200 periods are 204800 frames, twenty loops of 10007 and 4660 frames more. Frame 10007 must
  // again be Sample(0, 0), -30000, so a frame dropped, doubled or padded at the loop point shows.
  // Index 2 * frame is the left channel.
  for (size_t frame = 0; frame < out.size() / 2; ++frame)
    ASSERT_EQ(out[2 * frame], PatternSource::Sample(frame % 10007, 0)) << frame;
  EXPECT_FALSE(stream->IsFinished());
}

// A sound of F frames: the data, then silence until the cursor reaches the
// half that got none, where the buffer stops.
TEST_F(StreamTest, OneShotPlaysInOrderThenItsSilentHalf) {
  // The data ends inside the first half, exactly on its edge, and inside the second half.
  for (uint32_t frames : {10000u, kHalfFrames, 100000u}) {
    SCOPED_TRACE(frames);
    auto source = std::make_shared<PatternSource>(frames, 2);
    auto stream = Make(source, false);
    stream->Play(true, 0.0f);
    std::vector<int16_t> out;
    int periods = 0;
    // The cap of 400 periods, 409600 frames, lies well past the longest case, so a stream that
    // never finishes fails the assertion below instead of hanging.
    while (!stream->IsFinished() && periods < 400) {
      std::vector<int16_t> part = Run(*stream, 1);
      out.insert(out.end(), part.begin(), part.end());
      ++periods;
    }
    ASSERT_TRUE(stream->IsFinished());
    EXPECT_FALSE(stream->Refill()) << "a finished stream polls nothing";
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 2 * frames), source->Samples(0, frames));
    const size_t played = out.size() / 2;
    // The length rounded up to whole halves: 10000 and 65536 both give 65536, 100000 gives 131072.
    const uint32_t silentHalfStart = (frames + kHalfFrames - 1) / kHalfFrames * kHalfFrames;
    EXPECT_GE(played, silentHalfStart);
    // Only a poll can notice the cursor in the silent half, and Run still mixes a period after
    // that poll. For 10000 frames, 64 periods reach 65536; a stop at the 65th poll leaves 66560
    // played, within the bound of 67584.
    EXPECT_LE(played, silentHalfStart + 2 * kPeriod) << "stops as the cursor enters the silent half";
    EXPECT_EQ(std::count(out.begin() + 2 * frames, out.end(), 0), long(out.size() - 2 * frames));
  }
}

TEST_F(StreamTest, VolumesAndFadesInHundredthsOfADecibel) {
  auto stream = Make(std::make_shared<PatternSource>(500000, 2), false);
  struct Case {
    float volume;
    int32_t hundredths;
  } cases[] = {{1.0f, 0}, {0.5f, -2500}, {0.25f, -3750}, {0.01f, -4950}, {0.0f, -10000},
               // Outside 0..1 the level is clamped, not refused.
               {1.5f, 0}, {-0.5f, -10000}};
  // From 1 down to just above 0 the level is -5000 * (1 - volume): 0.25 gives -3750 and 0.01 gives
  // -4950. Zero is a case of its own, -10000 instead of the -5000 of that line.
  for (const Case& c : cases) {
    stream->SetVolume(c.volume);
    EXPECT_EQ(stream->GetBuffer()->GetVolume(), c.hundredths) << c.volume;
  }
  EXPECT_EQ(log.Text().find("DX Error"), std::string::npos);

  // A fade-in of 3 s at a volume of 0.5: silent at first, 0.25 halfway, the
  // volume itself at the end.
  stream->SetVolume(0.5f);
  stream->Play(true, 3.0f);
  EXPECT_EQ(stream->GetBuffer()->GetVolume(), -10000);
  // These periods start the buffer and move the cursor, but mixing does not move the clock, so the
  // fade is still at its beginning.
  Run(*stream, 2);
  time.Advance(1500);
  // The same volume is set again to make the stream work out its fade for the new time: half of 3
  // s gives 0.5 * 0.5 = 0.25, hence -3750.
  stream->SetVolume(0.5f);
  EXPECT_EQ(stream->GetBuffer()->GetVolume(), -3750);
  // The samples follow: 10^(-3750/2000) of the source.
  const uint32_t at = PlayCursor(*stream) / 4;
  // Mix moves the cursor, so the position is read before it. At this level a sample of 30000 comes
  // out near 400, and the tolerance of 1.5 leaves room for rounding only.
  std::vector<int16_t> heard = device.Mix(64);
  for (uint32_t i = 0; i < 64; ++i)
    EXPECT_NEAR(heard[2 * i], PatternSource::Sample(at + i, 0) * 0.013335, 1.5) << i;
  time.Advance(1501);
  stream->SetVolume(0.5f);
  EXPECT_EQ(stream->GetBuffer()->GetVolume(), -2500);
}

TEST_F(StreamTest, PauseAndResumeInEitherHalfLoseNothing) {
  auto source = std::make_shared<PatternSource>(200000, 2);
  auto stream = Make(source, false);
  stream->Play(true, 0.0f);
  std::vector<int16_t> heard = Run(*stream, 20);  // in half 1
  // The first pause falls at frame 20480. 60 more periods lead to 81920, past the edge at 65536,
  // so the second falls in the other half. The silence of the pauses is checked but kept out of
  // heard, which must therefore equal the source without a gap.
  for (int round = 0; round < 2; ++round) {
    stream->SetPaused(true, 0.0f);
    const uint32_t cursor = PlayCursor(*stream);
    std::vector<int16_t> paused = Run(*stream, 40);
    EXPECT_EQ(std::count(paused.begin(), paused.end(), 0), long(paused.size())) << "silent while paused";
    EXPECT_EQ(PlayCursor(*stream), cursor) << "and the cursor stays";
    stream->SetPaused(false, 0.0f);
    std::vector<int16_t> more = Run(*stream, 60);  // round 0 ends in half 2
    heard.insert(heard.end(), more.begin(), more.end());
  }
  EXPECT_EQ(heard, source->Samples(0, static_cast<uint32_t>(heard.size() / 2)));
}

TEST_F(StreamTest, PauseWithAFadeStopsAtSilenceAndResumesAtTheCursor) {
  auto stream = Make(std::make_shared<PatternSource>(500000, 2), false);
  stream->Play(true, 0.0f);
  Run(*stream, 10);
  stream->SetPaused(true, 2.0f);
  time.Advance(1000);
  stream->SetVolume(1.0f);
  EXPECT_EQ(stream->GetBuffer()->GetVolume(), -2500) << "halfway down";
  Run(*stream, 5);
  time.Advance(1001);
  stream->SetVolume(1.0f);
  EXPECT_EQ(stream->GetBuffer()->GetVolume(), -10000);
  // Starts as 1 so that the 0 expected below has to come from GetStatus.
  uint32_t status = 1;
  stream->GetBuffer()->GetStatus(&status);
  EXPECT_EQ(status, 0u) << "the buffer stops at the end of the fade";
  const uint32_t cursor = PlayCursor(*stream);
  Run(*stream, 5);
  stream->SetPaused(false, 0.0f);
  EXPECT_EQ(stream->GetBuffer()->GetVolume(), 0) << "the volume comes back";
  // Mixed directly, not through Run: no poll comes between the resume and these frames, so
  // SetPaused itself must restart the buffer.
  std::vector<int16_t> heard = device.Mix(8);
  EXPECT_EQ(heard, PatternSource(500000, 2).Samples(cursor / 4, 8)) << "from the cursor, without a fill";
}

TEST_F(StreamTest, RefusedLockIsRetriedWithTheSameData) {
  auto source = std::make_shared<PatternSource>(150000, 2);
  auto stream = Make(source, false);
  stream->Play(true, 0.0f);
  std::vector<int16_t> heard = Run(*stream, 3);
  int refusals = 0;
  // Only locks are counted, as && skips the increment for other calls. The counts 0 and 1 are
  // refused, and from the third lock on the call goes through.
  sys::sound::SetFaultHook([&](sys::sound::Call call) {
    return call == sys::sound::Call::kLock && refusals++ < 2 ? uint32_t(sys::kSoundBufferLost)
                                                             : uint32_t(sys::kDeviceOk);
  });
  // 150000 frames end in the third half, so the silent one begins at 196608, after 192 periods.
  // The 3 + 200 periods run reach past it, and the stream can finish.
  std::vector<int16_t> rest = Run(*stream, 200);
  heard.insert(heard.end(), rest.begin(), rest.end());
  EXPECT_GE(refusals, 3) << "two refusals, then locks that go through";
  EXPECT_EQ(log.Count("DX Error: SNDERR_BUFFERLOST: The sound buffer memory has been lost. (0x88b00002), "
                      "File soundinstancedata, Line 387"),
            2);
  EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + 2 * 150000), source->Samples(0, 150000));
  EXPECT_TRUE(stream->IsFinished());
}

TEST_F(StreamTest, StopAtOnceAndStopWithAFade) {
  auto neverStarted = Make(std::make_shared<PatternSource>(50000, 2), false);
  // No Refill follows, so the start is still pending when Stop comes.
  neverStarted->Play(true, 0.0f);
  neverStarted->Stop(0.0f);
  EXPECT_TRUE(neverStarted->IsFinished()) << "a stream that never played is finished at once";
  EXPECT_FALSE(neverStarted->Refill());
  uint32_t status = 1;
  neverStarted->GetBuffer()->GetStatus(&status);
  EXPECT_EQ(status, 0u) << "and never starts";

  auto fading = Make(std::make_shared<PatternSource>(500000, 2), false);
  fading->Play(true, 0.0f);
  Run(*fading, 4);
  fading->Stop(0.5f);
  EXPECT_FALSE(fading->IsFinished());
  // One millisecond past the fade of 0.5 s. SetVolume then applies the end of the fade, which is
  // what finishes the stream.
  time.Advance(501);
  fading->SetVolume(1.0f);
  EXPECT_TRUE(fading->IsFinished());
  fading->GetBuffer()->GetStatus(&status);
  EXPECT_EQ(status, 0u);
}

TEST_F(StreamTest, PausedBeforeItsFirstFillStartsOnlyOnResume) {
  auto source = std::make_shared<PatternSource>(50000, 2);
  auto stream = Make(source, false);
  stream->Play(true, 0.0f);
  stream->SetPaused(true, 0.0f);  // before the sound thread's first poll
  std::vector<int16_t> paused = Run(*stream, 5);
  EXPECT_EQ(std::count(paused.begin(), paused.end(), 0), long(paused.size())) << "no start while paused";
  stream->SetPaused(false, 0.0f);
  std::vector<int16_t> heard = Run(*stream, 10);
  EXPECT_EQ(heard, source->Samples(0, 10 * kPeriod));
}

TEST_F(StreamTest, LoopingSoundWithNothingInItEnds) {
  // Every Read of this source answers 0, so going back to the start for more data would never fill
  // a half.
  auto stream = Make(std::make_shared<PatternSource>(0, 2), true);
  stream->Play(true, 0.0f);
  std::vector<int16_t> out = Run(*stream, 3);
  EXPECT_TRUE(stream->IsFinished()) << "nothing to loop: the stream ends instead of spinning";
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), long(out.size()));
}

TEST_F(StreamTest, FailedDeviceCallsAreLoggedWithTheirLine) {
  // The line number in the message tells which device call failed, so the table has to follow the
  // lines that soundinstancedata logs.
  struct Case {
    sys::sound::Call call;
    int line;
  } cases[] = {{sys::sound::Call::kGetPosition, 305}, {sys::sound::Call::kPlay, 408},
               {sys::sound::Call::kSetVolume, 484}, {sys::sound::Call::kGetStatus, 479},
               {sys::sound::Call::kUnlock, 400}, {sys::sound::Call::kStop, 432}};
  for (const Case& c : cases) {
    auto stream = Make(std::make_shared<PatternSource>(50000, 2), false);
    const sys::sound::Call failing = c.call;
    // Set only after Make, so that the buffer is created normally; the four calls below then reach
    // each device call of the table.
    sys::sound::SetFaultHook(
        [failing](sys::sound::Call call) { return call == failing ? uint32_t(sys::kErrFail) : uint32_t(sys::kDeviceOk); });
    stream->SetVolume(0.5f);
    stream->Play(true, 0.0f);
    stream->Refill();
    stream->Stop(0.0f);
    sys::sound::SetFaultHook(nullptr);
    EXPECT_GE(log.Count("DX Error: E_FAIL: An unspecified failure occurred. (0x80004005), File soundinstancedata, "
                        "Line " + std::to_string(c.line)),
              1)
        << c.line;
  }
}

TEST_F(StreamTest, BufferTheDeviceRefusesLeavesTheStreamSilent) {
  // Three channels is the format refused. 4410 frames last 100 ms, so the stream is still running
  // at the first poll and over after 101 ms.
  auto stream = Make(std::make_shared<PatternSource>(4410, 3), false);
  EXPECT_EQ(stream->GetBuffer(), nullptr);
  EXPECT_EQ(log.Count("DX Error: SNDERR_BADFORMAT: The sound format is not supported. (0x88b00004), File "
                      "soundinstancedata, Line 128"),
            1);
  stream->Play(true, 0.0f);
  EXPECT_TRUE(stream->Refill());
  time.Advance(101);
  EXPECT_FALSE(stream->Refill());
  EXPECT_TRUE(stream->IsFinished()) << "it ends by its clock";
}

// Without a device: no buffer; a one-shot ends once its clock passes its
// length, a looping stream plays on until it is stopped.
TEST(StreamWithoutDevice, OneShotsEndByTheirClock) {
  SteppedTime time;
  LogCapture log;
  // A plain TEST, since the StreamTest fixture would publish a capture device.
  ASSERT_EQ(GetDirectSound(), nullptr);
  auto clock = TClock::Create();
  clock->Start();
  TSoundInstanceData once(clock, std::make_shared<PatternSource>(44100, 2), nullptr, false);
  TSoundInstanceData loop(clock, std::make_shared<PatternSource>(44100, 2), nullptr, true);
  EXPECT_EQ(log.Count("Warning: No DirectSound handle found. No sound device on system?"), 2);
  once.Play(true, 0.0f);
  loop.Play(true, 0.0f);
  // 44100 frames last exactly 1000 ms. The end comes only once the clock is past the length: at
  // 1000 the stream still runs, at 1001 it is over.
  time.Advance(1000);
  EXPECT_TRUE(once.Refill());
  EXPECT_FALSE(once.IsFinished());
  time.Advance(1);
  EXPECT_FALSE(once.Refill());
  // A false answer does not by itself mean finished: the looping stream gives it too, while
  // IsFinished stays false.
  EXPECT_FALSE(loop.Refill());
  EXPECT_TRUE(once.IsFinished());
  EXPECT_FALSE(loop.IsFinished());
  loop.Stop(0.0f);
  EXPECT_TRUE(loop.IsFinished());
}

}  // namespace
