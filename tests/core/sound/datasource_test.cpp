// Sound data sources: Ogg Vorbis from a file or from memory, sounds decoded
// whole, finding files by extension, first reads and reading by position,
// damaged files.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/files/filelayerfixture.h"
#include "core/settings/settings.h"
#include "core/sound/memdatasource.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/soundspooler.h"
#include "soundtestkit.h"

namespace {

using soundtest::MakeOgg;
using soundtest::ReadSamples;

class DataSourceTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    RegisterOggDataSource();
  }
  void TearDown() override {
    ClearConfig();
    FileLayerTest::TearDown();
  }
  // The sound is written to the user-data folder; answers its engine name.
  std::string Ogg(const std::string& line) {
    const std::string path = MakeOgg(mTemp.Path() / "user", line);
    return "user:" + std::filesystem::path(path).lexically_relative(mTemp.Path() / "user").string();
  }
  static TString Name(const std::string& path) { return TString(path.c_str()); }
  int LogCount(const std::string& line) const { return soundtest::CountLines(LogText(), line); }
};

TEST_F(DataSourceTest, FileAndMemoryGiveTheSameSamples) {
  const std::string path = Ogg("tone.ogg rate=44100 channels=2 : chirp 300 3000 1.0 0.6 ; tone 500 0.5 0.3 left");
  TOggDataSource file, memory;
  ASSERT_TRUE(file.Open(Name(path), true));
  ASSERT_TRUE(memory.Open(Name(path), false));
  for (TSoundDataSource* source : {static_cast<TSoundDataSource*>(&file), static_cast<TSoundDataSource*>(&memory)}) {
    EXPECT_EQ(source->GetSampleRate(), 44100);
    EXPECT_EQ(source->GetChannels(), 2);
    EXPECT_DOUBLE_EQ(source->GetDuration(), 1.5);
    EXPECT_EQ(source->GetByteLength(), 66150u * 4);
  }
  const std::vector<int16_t> samples = ReadSamples(file);
  EXPECT_EQ(samples.size(), 66150u * 2);
  EXPECT_EQ(ReadSamples(memory, 4096), samples);
  // The last half second sounds in the left channel only (the codec lets a
  // little through).
  double left = 0, right = 0;
  for (size_t frame = 44100 + 100; frame < 66150; ++frame) {
    left += std::abs(samples[2 * frame]);
    right += std::abs(samples[2 * frame + 1]);
  }
  EXPECT_LT(right, left * 0.05);
  int loud = 0;
  for (size_t frame = 0; frame < 44100; ++frame) loud += std::abs(samples[2 * frame]) > 10000;
  EXPECT_GT(loud, 10000) << "the chirp is there at about its level";
}

// In memory, sounds shorter than 2 s are decoded whole at load; longer ones
// keep their compressed bytes, unless "keepogguncompressed" is on.
TEST_F(DataSourceTest, ShortSoundsAreDecodedWholeInMemory) {
  const std::string exact = Ogg("two.ogg rate=44100 channels=1 : tone 440 88200f");
  const std::string shorter = Ogg("short.ogg rate=44100 channels=1 : tone 440 87759f");
  TOggDataSourceBuilder builder;
  auto two = builder.CreateDataSource(Name(exact), false);
  auto oneNinetyNine = builder.CreateDataSource(Name(shorter), false);
  auto streamed = builder.CreateDataSource(Name(shorter), true);
  ASSERT_TRUE(two && oneNinetyNine && streamed);
  EXPECT_NE(dynamic_cast<TOggDataSource*>(two.get()), nullptr) << "2.0 s stays compressed";
  EXPECT_NE(dynamic_cast<TMemDataSource*>(oneNinetyNine.get()), nullptr) << "1.99 s is decoded";
  EXPECT_NE(dynamic_cast<TOggDataSource*>(streamed.get()), nullptr) << "a streamed sound never is";
  EXPECT_EQ(oneNinetyNine->GetByteLength(), 87759u * 2);
  EXPECT_EQ(oneNinetyNine->GetSampleRate(), 44100);
  EXPECT_EQ(ReadSamples(*oneNinetyNine), ReadSamples(*streamed));

  SetConfig("keepogguncompressed", "1");
  auto kept = builder.CreateDataSource(Name(exact), false);
  EXPECT_NE(dynamic_cast<TMemDataSource*>(kept.get()), nullptr);
  EXPECT_EQ(ReadSamples(*kept), ReadSamples(*two));
}

TEST_F(DataSourceTest, NamesFindTheirFileByExtension) {
  Ogg("a.ogg rate=22050 channels=1 : tone 440 0.1");
  std::filesystem::create_directories(Path("user/sub.d"));
  Ogg("sub.d/b.ogg rate=22050 channels=1 : tone 440 0.1");
  Write("user/c.spx", "not a speex file");
  EXPECT_EQ(ResolveSoundFile("user:a"), TString("user:a.ogg"));
  EXPECT_EQ(ResolveSoundFile("user:a.ogg"), TString("user:a.ogg"));
  EXPECT_EQ(ResolveSoundFile("user:missing"), TString());
  ASSERT_NE(CreateSoundDataSource("user:a", true), nullptr) << "no extension: the registered ones are tried";
  // The last dot lies in a folder name: no builder for "d/b", so ".ogg" is appended.
  ASSERT_NE(CreateSoundDataSource("user:sub.d/b", true), nullptr);
  EXPECT_EQ(CreateSoundDataSource("user:c.spx", true), nullptr) << "nothing reads .spx";
  EXPECT_EQ(CreateSoundDataSource("user:missing.ogg", true), nullptr);
  TOggDataSource appended;
  EXPECT_TRUE(appended.Open("user:a", true)) << "the source itself tries the name with .ogg";
  EXPECT_EQ(LogText().find("OGG file could not be opened"), std::string::npos) << "missing files log nothing";
}

TEST_F(DataSourceTest, ReadsSeekToTheirPosition) {
  const std::string path = Ogg("long.ogg rate=44100 channels=2 : chirp 100 5000 3.0 0.5");
  TOggDataSource source;
  ASSERT_TRUE(source.Open(Name(path), true));
  const std::vector<int16_t> all = ReadSamples(source);
  std::vector<int16_t> piece(2 * 1000);
  // After other reads, byte 176,400 is frame 44,100.
  ASSERT_EQ(source.Read(piece.data(), 1000, 4000), 4000u);
  ASSERT_EQ(source.Read(piece.data(), 176400, 4000), 4000u);
  EXPECT_TRUE(std::equal(piece.begin(), piece.end(), all.begin() + 2 * 44100));
  // Reading on needs no seek and goes on in order.
  ASSERT_EQ(source.Read(piece.data(), 180400, 4000), 4000u);
  EXPECT_TRUE(std::equal(piece.begin(), piece.end(), all.begin() + 2 * 45100));
  // After the end, position 0 is the start again (looping reads).
  EXPECT_EQ(source.Read(piece.data(), static_cast<uint32_t>(source.GetByteLength()), 4000), 0u);
  ASSERT_EQ(source.Read(piece.data(), 0, 4000), 4000u);
  EXPECT_TRUE(std::equal(piece.begin(), piece.end(), all.begin()));
}

// Every sample of a file as vorbisfile gives it once opened and sought to its
// start, read straight from the disk.
std::vector<int16_t> VorbisfileSamples(const std::string& path) {
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return {};
  ov_pcm_seek(&file, 0);
  std::vector<int16_t> samples;
  char bytes[4096];
  int bitstream = 0;
  for (long got; (got = ov_read(&file, bytes, sizeof bytes, 0, 2, 1, &bitstream)) > 0;) {
    const size_t at = samples.size();
    samples.resize(at + size_t(got) / 2);
    std::memcpy(samples.data() + at, bytes, size_t(got) / 2 * 2);
  }
  ov_clear(&file);
  return samples;
}

// A source's decoder is set up by its first read, wherever that reads: the
// samples are the decoder's own from the start, in any piece size, and a
// first read in the middle gives the samples there.
TEST_F(DataSourceTest, TheFirstReadGivesTheDecodersSamples) {
  const std::string path = MakeOgg(mTemp.Path() / "user", "first.ogg rate=22050 channels=2 : chirp 200 4000 2.0 0.7");
  const std::vector<int16_t> reference = VorbisfileSamples(path);
  ASSERT_EQ(reference.size(), 44100u * 2);
  for (uint32_t piece : {4u, 4096u, 1u << 20}) {
    TOggDataSource source;
    ASSERT_TRUE(source.Open("user:first.ogg", true));
    EXPECT_EQ(ReadSamples(source, piece), reference) << piece;
  }
  for (uint32_t frame : {1u, 11025u, 44099u}) {
    TOggDataSource source;
    ASSERT_TRUE(source.Open("user:first.ogg", true));
    std::vector<int16_t> piece(2 * 64);
    const uint32_t got = source.Read(piece.data(), frame * 4, 256);
    ASSERT_EQ(got, std::min(256u, (44100u - frame) * 4)) << frame;
    EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + got / 2, reference.begin() + 2 * frame)) << frame;
  }
}

// A file kept whole in memory is capped: past the cap it is refused before
// anything is read, though the same bytes a little shorter open.
TEST_F(DataSourceTest, AFileKeptInMemoryIsCappedAtItsSize) {
  const std::string path = Ogg("padded.ogg rate=22050 channels=1 : tone 440 0.1");
  const std::string file = Path("user/padded.ogg");
  // Zeros after the last page (sparse: no disk is used for them).
  std::filesystem::resize_file(file, std::filesystem::file_size(file) + 4096);
  TOggDataSource small;
  ASSERT_TRUE(small.Open(Name(path), false)) << "a tail of zeros keeps the file usable";
  std::filesystem::resize_file(file, uintmax_t(kMaxSoundMemoryBytes) + 1);
  TOggDataSource large;
  EXPECT_FALSE(large.Open(Name(path), false));
  EXPECT_EQ(LogCount("OGG file could not be opened"), 1);
}

// A source that claims more than it gives.
class ShortSource : public soundtest::PatternSource {
 public:
  ShortSource() : PatternSource(50000, 2) {}
  uint32_t Read(void* buffer, uint32_t position, uint32_t count) override {
    if (position >= 30000) return 0;
    return PatternSource::Read(buffer, position, std::min(count, 30000 - position));
  }
};

TEST_F(DataSourceTest, MemorySourceHoldsWhatWasDecoded) {
  TMemDataSource memory(std::make_shared<ShortSource>());
  EXPECT_EQ(memory.GetByteLength(), 30000u) << "the bytes decoded, not the length claimed";
  EXPECT_EQ(memory.GetChannels(), 2);
  std::vector<uint8_t> bytes(4000, 0xAB);
  EXPECT_EQ(memory.Read(bytes.data(), 29000, 4000), 1000u) << "reads stop at the end";
  EXPECT_EQ(bytes[999], static_cast<uint8_t>(uint16_t(soundtest::PatternSource::Sample(7499, 1)) >> 8));
  EXPECT_EQ(bytes[1000], 0xAB) << "nothing is written past it";
  EXPECT_EQ(memory.Read(bytes.data(), 30000, 4), 0u);
  EXPECT_EQ(memory.Read(bytes.data(), 90000, 4), 0u);
}

TEST_F(DataSourceTest, DamagedFilesFailOrGiveWhatTheyHold) {
  const std::string path = Ogg("whole.ogg rate=44100 channels=2 : chirp 200 8000 6 0.5");
  const std::vector<int16_t> whole = soundtest::Decode(path);
  std::ifstream in(Path("user/whole.ogg"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // Cut past the headers: what is left decodes as the start of the sound.
  Write("user/cut.ogg", std::string_view(bytes).substr(0, bytes.size() * 6 / 10));
  for (bool stream : {true, false}) {
    auto source = TOggDataSourceBuilder().CreateDataSource("user:cut.ogg", stream);
    ASSERT_NE(source, nullptr) << stream;
    const std::vector<int16_t> samples = ReadSamples(*source);
    EXPECT_GT(samples.size(), 0u);
    EXPECT_LT(samples.size(), whole.size());
    EXPECT_LE(samples.size() * 2, source->GetByteLength());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), whole.begin())) << stream;
  }
  // The headers alone, a stranger's bytes, nothing at all.
  Write("user/headers.ogg", std::string_view(bytes).substr(0, 200));
  Write("user/text.ogg", "this is not an Ogg Vorbis file at all, only text");
  Write("user/empty.ogg", "");
  for (const char* name : {"user:headers.ogg", "user:text.ogg", "user:empty.ogg"})
    for (bool stream : {true, false}) EXPECT_EQ(CreateSoundDataSource(name, stream), nullptr) << name;
  EXPECT_EQ(LogCount("OGG file could not be opened"), 6);
}

// Headers vorbisfile takes whose decoder cannot be set up: the first read
// fails, and from then on vorbisfile's state is undone (reading or seeking on
// divides by zero or frees twice). The sound ends at the failure, with a log
// line, and the source answers nothing more, in memory or streamed.
TEST_F(DataSourceTest, AFileThatFailsWhileItPlaysEndsThere) {
  const std::string path = Ogg("broken.ogg rate=16000 channels=3 : tone 300 0.05 0.3");
  // One byte of the codebooks in the setup header, on the second page.
  soundtest::EditPage(Path("user/broken.ogg"), 1, [](ogg_page& page) {
    ASSERT_GT(page.body_len, 716);
    page.body[716] = 94;
  });
  {
    OggVorbis_File file;
    ASSERT_EQ(ov_fopen(Path("user/broken.ogg").c_str(), &file), 0);
    char bytes[4096];
    int bitstream = 0;
    ASSERT_EQ(ov_read(&file, bytes, sizeof bytes, 0, 2, 1, &bitstream), OV_EBADLINK)
        << "the fixture must break the decoder's set-up";
    ov_clear(&file);
  }
  for (const bool stream : {true, false}) {
    TOggDataSource source;
    ASSERT_TRUE(source.Open(Name(path), stream)) << stream;
    std::vector<uint8_t> piece(4096);
    EXPECT_EQ(source.Read(piece.data(), 0, 4096), 0u) << stream;
    EXPECT_EQ(source.Read(piece.data(), 0, 4096), 0u) << stream;
    EXPECT_EQ(source.Read(piece.data(), 400, 4096), 0u) << stream;
  }
  EXPECT_EQ(LogCount("ERROR: OGG file " + path +
                     " cannot be decoded further (vorbisfile error -137); the sound ends here"),
            2);
  // Played from the builder (decoded whole, as short sounds are) and spooled.
  std::shared_ptr<TSoundDataSource> source = TOggDataSourceBuilder().CreateDataSource(Name(path), false);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetByteLength(), 0u);
  TSoundSpooler spooler(nullptr, source);
  std::vector<uint8_t> piece(16384);
  uint32_t got = 0;
  EXPECT_FALSE(spooler.Read(uint32_t(piece.size()), piece.data(), got, true));
  EXPECT_EQ(got, 0u);
}

// The file's pages, each as its bytes.
std::vector<std::string> ReadPages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> pages;
  for (size_t at = 0; at + 27 <= bytes.size();) {
    const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += static_cast<unsigned char>(bytes[at + 27 + i]);
    pages.push_back(bytes.substr(at, length));
    at += length;
  }
  return pages;
}

// Writes the pages, numbered in order from the first and their checksums
// made good.
void WritePages(const std::string& path, std::vector<std::string> pages) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string& page = pages[i];
    for (int b = 0; b < 4; ++b) page[18 + b] = static_cast<char>(i >> (8 * b));
    const long header = 27 + static_cast<unsigned char>(page[26]);
    auto* bytes = reinterpret_cast<unsigned char*>(page.data());
    ogg_page view{bytes, header, bytes + header, static_cast<long>(page.size()) - header};
    ogg_page_checksum_set(&view);
    out.write(page.data(), static_cast<std::streamsize>(page.size()));
  }
}

// The page the sound begins on, after the headers.
size_t FirstSoundPage(const std::string& path, const std::vector<std::string>& pages) {
  OggVorbis_File file;
  EXPECT_EQ(ov_fopen(path.c_str(), &file), 0);
  const ogg_int64_t data = file.dataoffsets[0];
  ov_clear(&file);
  size_t at = 0, index = 0;
  while (index < pages.size() && static_cast<ogg_int64_t>(at) < data) at += pages[index++].size();
  EXPECT_EQ(static_cast<ogg_int64_t>(at), data);
  return index;
}

// vorbisfile's page seek, when the page a stream's sound begins on gives it
// no packet, walks back no further and goes on with a packet it never read
// (under the fuzzer, for ever). Such a file is refused as it opens, streamed
// or in memory.
TEST_F(DataSourceTest, ASoundThatDoesNotStartOnAWholePageIsRefused) {
  const std::pair<const char*, std::function<void(std::vector<std::string>&, size_t)>> edits[] = {
      // A page with a position and no packet before the first of the sound.
      {"an empty page first",
       [](std::vector<std::string>& pages, size_t first) {
         std::string empty = pages[first].substr(0, 27);
         empty[5] = 0;
         empty[6] = 100;
         std::fill(empty.begin() + 7, empty.begin() + 14, '\0');
         empty[26] = 0;
         pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(first), empty);
       }},
      // The first page of the sound marked as going on with the headers' last packet.
      {"a first page that goes on", [](std::vector<std::string>& pages, size_t first) { pages[first][5] |= 1; }},
  };
  for (const auto& [what, edit] : edits) {
    const std::string path = Ogg("gap.ogg rate=22050 channels=1 : tone 440 1.5");
    std::vector<std::string> pages = ReadPages(Path("user/gap.ogg"));
    edit(pages, FirstSoundPage(Path("user/gap.ogg"), pages));
    WritePages(Path("user/gap.ogg"), pages);
    for (const bool stream : {true, false}) {
      TOggDataSource source;
      EXPECT_FALSE(source.Open(Name(path), stream)) << what << (stream ? ", streamed" : ", in memory");
    }
  }
  EXPECT_EQ(LogCount("OGG file could not be opened: the sound of user:gap.ogg does not start on a whole page"), 4);
  // The same sound as made opens.
  TOggDataSource source;
  EXPECT_TRUE(source.Open(Name(Ogg("gap.ogg rate=22050 channels=1 : tone 440 1.5")), true));
}

// A last page may claim a final position near 2^63. The length saturates
// (in bytes, a stereo claim past 2^62 frames would wrap round to a few), and a
// stream still plays all the file holds, to its end.
TEST_F(DataSourceTest, ClaimedLengthsPastTheRangeSaturate) {
  const std::string honest = Ogg("claim.ogg rate=8000 channels=2 : chirp 300 3000 8");
  const size_t honestSamples = soundtest::Decode(honest).size();
  for (const int64_t granule : {INT64_MAX - 4096, (int64_t(1) << 62) + 1000}) {
    const std::string path = Ogg("lie.ogg rate=8000 channels=2 : chirp 300 3000 8");
    soundtest::SetLastGranule(Path("user/lie.ogg"), granule);
    const std::vector<int16_t> held = soundtest::Decode(path);
    EXPECT_GE(held.size(), honestSamples);
    auto source = std::make_shared<TOggDataSource>();
    ASSERT_TRUE(source->Open(Name(path), true));
    EXPECT_GT(source->GetDuration(), 5e14) << granule;
    EXPECT_EQ(source->GetByteLength(), UINT64_MAX) << granule;
    TSoundSpooler spooler(nullptr, source);
    std::vector<int16_t> played;
    std::vector<uint8_t> piece(16384);
    for (bool more = true; more;) {
      uint32_t got = 0;
      more = spooler.Read(uint32_t(piece.size()), piece.data(), got, false);
      const size_t at = played.size();
      played.resize(at + got / 2);
      std::memcpy(played.data() + at, piece.data(), got / 2 * 2);
    }
    EXPECT_EQ(played, held) << granule;
  }
}

}  // namespace
