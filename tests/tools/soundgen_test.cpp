// soundgen: description lines, rendered samples, and Oggs that decode to the
// rate, channels and length they describe.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>

#include "soundgen.h"
#include "support/tempdir.h"

namespace {

TEST(SoundGen, DescriptionLines) {
  soundgen::SoundSpec spec;
  std::string error;
  ASSERT_TRUE(soundgen::ParseSound(
      "audio/a.ogg rate=22050 channels=1 quality=0.2 : tone 440 0.5 ; chirp 100 200 1000f 0.9 ; silence 2s", spec,
      error))
      << error;
  EXPECT_EQ(spec.file, "audio/a.ogg");
  EXPECT_EQ(spec.rate, 22050);
  EXPECT_EQ(spec.channels, 1);
  EXPECT_FLOAT_EQ(spec.quality, 0.2f);
  ASSERT_EQ(spec.parts.size(), 3u);
  EXPECT_EQ(spec.parts[0].frames, 11025u);
  EXPECT_DOUBLE_EQ(spec.parts[0].amplitude, 0.5);
  EXPECT_EQ(spec.parts[1].kind, soundgen::Part::Kind::kChirp);
  EXPECT_EQ(spec.parts[1].frames, 1000u);
  EXPECT_DOUBLE_EQ(spec.parts[1].toHz, 200.0);
  EXPECT_EQ(spec.parts[2].frames, 44100u);

  for (const char* bad : {"no colon tone 1 1", "a.ogg rate=x : tone 1 1", "a.ogg : hum 1 1", "a.ogg : tone 1",
                          "a.ogg : tone 440 1 2.0", "a.ogg channels=1 : tone 440 1 0.5 right", "a.ogg : tone 1 1 ;",
                          "a.ogg volume=3 : silence 1", ": silence 1"}) {
    EXPECT_FALSE(soundgen::ParseSound(bad, spec, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  std::vector<soundgen::SoundSpec> specs;
  EXPECT_TRUE(soundgen::ParseDescriptions("# sounds\n\na.ogg : silence 1\n  # more\nb.ogg : tone 1 1\n", specs, error));
  EXPECT_EQ(specs.size(), 2u);
  EXPECT_FALSE(soundgen::ParseDescriptions("a.ogg : silence 1\nb.ogg : buzz\n", specs, error));
  EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

TEST(SoundGen, RenderedSamples) {
  soundgen::SoundSpec spec;
  std::string error;
  ASSERT_TRUE(soundgen::ParseSound("x.ogg rate=8000 channels=2 : tone 1000 8f 1.0 right ; silence 2f", spec, error));
  std::vector<int16_t> samples = soundgen::Render(spec);
  ASSERT_EQ(samples.size(), 20u);
  // 1 kHz at 8 kHz: an eighth of a turn per frame, in the right channel only.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(samples[2 * i], 0);
    EXPECT_NEAR(samples[2 * i + 1], 32767 * std::sin(i * M_PI / 4), 1.0) << i;
  }
  EXPECT_EQ(samples[16], 0);
  EXPECT_EQ(samples[19], 0);
}

TEST(SoundGen, OggsDecodeToWhatTheyDescribe) {
  TempDir temp;
  struct Case {
    const char* line;
    long rate;
    int channels;
    long frames;
  } cases[] = {{"a/b/one.ogg rate=44100 channels=2 : tone 440 88200f", 44100, 2, 88200},
               {"two.ogg rate=22050 channels=1 : chirp 200 2000 0.3 ; silence 0.2", 22050, 1, 11025},
               {"three.ogg rate=16000 channels=3 : tone 300 0.1", 16000, 3, 1600}};
  for (const Case& c : cases) {
    soundgen::SoundSpec spec;
    std::string error;
    ASSERT_TRUE(soundgen::ParseSound(c.line, spec, error)) << error;
    const std::string path = temp / spec.file;
    ASSERT_TRUE(soundgen::WriteSound(spec, path, error)) << error;
    OggVorbis_File file;
    ASSERT_EQ(ov_fopen(path.c_str(), &file), 0) << c.line;
    EXPECT_EQ(ov_info(&file, -1)->rate, c.rate);
    EXPECT_EQ(ov_info(&file, -1)->channels, c.channels);
    EXPECT_EQ(ov_pcm_total(&file, -1), c.frames) << "exactly the frames described";
    ov_clear(&file);
  }
}

}  // namespace
