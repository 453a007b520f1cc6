// The four kinds of file data behind TFile, and the stdio-style wrappers.
#include <cstring>
#include <memory>
#include <ostream>

#include "core/files/memoryfile.h"
#include "filelayerfixture.h"

namespace {

// The kinds of storage a TFile can stand on. AnyKindTest runs the same reading and seeking tests
// over each of them, so that callers need not know which one they hold; the tests after it cover
// what only one kind does. The values index the name tables in PrintTo and KindName, so a new kind
// needs its name at the same place in both.
enum class Kind { Disk, Memory, Package, Buffer };

// Found by GoogleTest through the argument's type, so that a failure shows the kind's name and not
// its raw bytes.
void PrintTo(Kind kind, std::ostream* os) {
  const char* const names[] = {"disk", "memory", "package", "buffer"};
  *os << names[static_cast<int>(kind)];
}

class AnyKindTest : public FileLayerTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // A file of the test's kind holding bytes, positioned at its start.
  std::unique_ptr<TFile> OpenHolding(const std::string& bytes) {
    auto file = std::make_unique<TFile>();
    switch (GetParam()) {
      case Kind::Disk:
        // The "::" name is a path from the working folder and needs no index.
        Write("assets/t.txt", bytes);
        EXPECT_TRUE(file->Open("::assets/t.txt", kFileRead));
        break;
      case Kind::Memory:
        // The registry is given only a pointer and a size, so the bytes are held in a member that
        // lives as long as the test.
        mBlock = bytes;
        RegisterMemoryFile("t.txt", mBlock.data(), static_cast<uint32_t>(mBlock.size()));
        EXPECT_TRUE(file->Open("t.txt", kFileRead));
        break;
      case Kind::Package:
        // The entry in front puts t.txt at an offset inside the package. A seek or size that
        // counted from the package's start would give wrong bytes.
        Write("assets/p.qzp", BuildPackage({{"x.bin", "leading bytes"}, {"t.txt", bytes}}));
        MountPackage("::assets/p.qzp");
        EXPECT_TRUE(file->Open("t.txt", kFileRead));
        break;
      case Kind::Buffer:
        // A buffer starts empty, so it is filled through the file itself and then wound back to
        // the start, where the other kinds already stand.
        EXPECT_TRUE(file->Open("buffer:", kFileWrite));
        EXPECT_EQ(file->Write(bytes.data(), static_cast<unsigned>(bytes.size())), bytes.size());
        EXPECT_TRUE(file->Seek(0, kSeekStart));
        break;
    }
    return file;
  }

  std::string mBlock;
};

std::vector<std::string> Lines(TFile* file, int bufferSize = 64) {
  std::vector<std::string> lines;
  std::vector<char> buffer(static_cast<size_t>(bufferSize));
  // FileGets answers with a pointer to the closing zero, not to the buffer's start as fgets does,
  // so the two pointers give the line without measuring it.
  while (char* end = FileGets(file, buffer.data(), bufferSize)) {
    EXPECT_EQ(*end, 0);
    lines.emplace_back(buffer.data(), end);
  }
  return lines;
}

}  // namespace

TEST_P(AnyKindTest, FileGetsSplitsLinesAndKeepsTheLastOneWithoutLineFeed) {
  // Only "\r\n" is shortened to "\n"; a "\r" alone stays inside its line.
  auto file = OpenHolding("a\r\nb\rc\nlast");
  EXPECT_EQ(Lines(file.get()), (std::vector<std::string>{"a\n", "b\rc\n", "last"}));
  char buffer[8] = "x";
  EXPECT_EQ(FileGets(file.get(), buffer, sizeof buffer), nullptr);

  file = OpenHolding("one\ntwo\n");
  EXPECT_EQ(Lines(file.get()), (std::vector<std::string>{"one\n", "two\n"}));
  file = OpenHolding("abcdefgh\n");
  // A buffer of 4 holds three characters and the closing zero, so a long line comes in pieces and
  // only the last one ends in a line feed.
  EXPECT_EQ(Lines(file.get(), 4), (std::vector<std::string>{"abc", "def", "gh\n"}));
}

TEST_P(AnyKindTest, SeeksWithTheEngineOriginsAndStepsBack) {
  auto file = OpenHolding("0123456789");
  EXPECT_EQ(file->GetSize(), 10);
  ASSERT_TRUE(file->Seek(2, kSeekStart));
  EXPECT_EQ(FileGetc(file.get()), '2');
  // Reading '2' left the position at 3, so one step on gives 4. Reading there moves to 5, and
  // FileUngetc steps back to 4.
  ASSERT_TRUE(file->Seek(1, kSeekCurrent));
  EXPECT_EQ(FileGetc(file.get()), '4');
  EXPECT_EQ(file->Tell(), 5);
  FileUngetc(file.get());
  EXPECT_EQ(FileGetc(file.get()), '4');
  ASSERT_TRUE(file->Seek(-1, kSeekEnd));
  EXPECT_EQ(FileGetc(file.get()), '9');
  EXPECT_EQ(FileGetc(file.get()), -1);
  EXPECT_TRUE(file->IsEof());
  // Ten bytes less four gives position 6, so the read of 8 below gets only the four bytes left.
  ASSERT_TRUE(file->Seek(-4, kSeekEnd));  // back inside: readable again
  EXPECT_FALSE(file->IsEof());
  char bytes[8] = {};
  EXPECT_EQ(file->Read(bytes, 8), 4u);
  EXPECT_STREQ(bytes, "6789");
}

TEST_P(AnyKindTest, ASeekBeforeTheStartIsRefusedAndKeepsThePosition) {
  auto file = OpenHolding("0123456789");
  ASSERT_TRUE(file->Seek(3, kSeekStart));
  // Both sums give -1: 3 - 4 here and 10 - 11 on the next line.
  EXPECT_FALSE(file->Seek(-4, kSeekCurrent));
  EXPECT_FALSE(file->Seek(-11, kSeekEnd));
  EXPECT_FALSE(file->Seek(0, 7));  // no such origin
  EXPECT_EQ(file->Tell(), 3);
  EXPECT_EQ(FileGetc(file.get()), '3');
}

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  static const char* const kNames[] = {"Disk", "Memory", "Package", "Buffer"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnyKindTest, ::testing::Values(Kind::Disk, Kind::Memory, Kind::Package, Kind::Buffer),
                         KindName);

TEST_F(FileLayerTest, BufferGrowsAsItIsWrittenAndHandsOutItsBytes) {
  TFile file;
  ASSERT_TRUE(file.Open("buffer:", kFileWrite));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(file.Write("abc", 3), 3u);
  ASSERT_TRUE(file.Seek(0, kSeekStart));
  char bytes[100];
  EXPECT_EQ(file.Read(bytes, 100), 15u);
  EXPECT_TRUE(file.IsEof());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetBuffer()), 15), "abcabcabcabcabc");

  // Large pieces, and an overwrite in the middle that keeps the high-water mark.
  TFile big;
  ASSERT_TRUE(big.Open("buffer:", kFileWrite));
  std::string expected;
  // The pieces grow from 1 to 1814 bytes and make 45,375 in all, so the buffer has to grow many
  // times and keep what it holds.
  for (int i = 0; i < 50; ++i) {
    std::string piece(static_cast<size_t>(37 * i + 1), static_cast<char>('a' + i % 26));
    big.Write(piece.data(), static_cast<unsigned>(piece.size()));
    expected += piece;
  }
  ASSERT_TRUE(big.Seek(10, kSeekStart));
  // The position is now 12, far before the end, but the size stays that of everything written.
  big.Write("XY", 2);
  expected.replace(10, 2, "XY");
  EXPECT_EQ(big.GetSize(), static_cast<int>(expected.size()));
  // GetBuffer gives the start of the bytes, wherever the position stands.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(big.GetBuffer()), expected.size()), expected);
  EXPECT_TRUE(big.Seek(20, kSeekEnd));
  EXPECT_EQ(big.Tell(), big.GetSize());  // cut to what was written
}

TEST_F(FileLayerTest, MemoryFileReadsInPlaceAndRefusesWriting) {
  static const char kTen[] = "0123456789";
  RegisterMemoryFile("Mem/Ten.bin", kTen, 10);
  TFile file;
  ASSERT_TRUE(file.Open("mem/ten.bin", kFileRead));
  ASSERT_TRUE(file.Seek(-4, kSeekEnd));
  char bytes[8];
  EXPECT_EQ(file.Read(bytes, 8), 4u);
  // A seek past the end succeeds but stops at the size, so 20 becomes 10.
  ASSERT_TRUE(file.Seek(20, kSeekStart));
  EXPECT_EQ(file.Tell(), 10);
  EXPECT_TRUE(file.IsEof());
  EXPECT_EQ(file.Write("x", 1), 0u);

  EXPECT_FALSE(TFile().Open("mem/ten.bin", kFileWrite));
  EXPECT_FALSE(TFile().Open("mem/ten.bin", kFileReadWrite));

  // Registering a null block takes the name out again, so it neither opens nor resolves.
  RegisterMemoryFile("mem/ten.bin", nullptr, 0);
  EXPECT_FALSE(TFile().Open("mem/ten.bin", kFileRead));
  EXPECT_TRUE(ResolvePath("mem/ten.bin", false).IsEmpty());
}

TEST_F(FileLayerTest, DiskFilesOpenInEveryModeAndFoldersAreRefused) {
  Write("user/f.txt", "old");
  TFile file;
  ASSERT_TRUE(file.Open("user:f.txt", kFileAppend));
  file.Write("+more", 5);
  file.Close();
  EXPECT_EQ(ReadAll("user:f.txt"), "old+more");
  // This mode keeps the content and starts at its beginning, so "N" replaces only the first byte.
  // kFileWrite further down empties the file instead.
  ASSERT_TRUE(file.Open("user:f.txt", kFileReadWrite));
  file.Write("N", 1);
  file.Close();
  EXPECT_EQ(ReadAll("user:f.txt"), "Nld+more");
  ASSERT_TRUE(file.Open("user:f.txt", kFileWrite));
  file.Close();
  EXPECT_EQ(ReadAll("user:f.txt"), "");

  // Reading and writing needs an existing file, unlike kFileWrite, which makes one.
  EXPECT_FALSE(file.Open("user:missing.txt", kFileReadWrite));
  std::filesystem::create_directories(Path("user/sub"));
  EXPECT_FALSE(file.Open("user:sub", kFileRead));
  EXPECT_FALSE(file.Open("::user", kFileRead));
}

TEST_F(FileLayerTest, AClosedFileAnswersSafely) {
  TFile file;
  char byte;
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(file.Write("x", 1), 0u);
  EXPECT_EQ(file.Tell(), -1);
  EXPECT_TRUE(file.IsEof());
  EXPECT_FALSE(file.Seek(0, kSeekStart));
  EXPECT_EQ(file.GetBuffer(), nullptr);

  EXPECT_EQ(OpenFile("no/such/name.txt", kFileRead), nullptr);
  EXPECT_EQ(OpenFile(static_cast<const char*>(nullptr), kFileRead), nullptr);
  EXPECT_TRUE(FileIsClosed(nullptr));
  EXPECT_EQ(FileGetc(nullptr), -1);
  CloseFile(nullptr);

  // A name that resolves to nothing fails in every mode.
  for (int mode : {kFileRead, kFileWrite, kFileAppend, kFileReadWrite})
    EXPECT_FALSE(TFile().Open("nowhere/file.txt", mode)) << mode;
}

TEST_F(FileLayerTest, WrappersWorkOnAnOpenedFile) {
  TFile* file = OpenFile("user:w.txt", kFileWrite);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FileWrite(file, "hello", 5), 5u);
  EXPECT_EQ(FileTell(file), 5);
  CloseFile(file);
  file = OpenFile("user:w.txt", kFileRead);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(FileIsClosed(file));
  // The wrapper answers like fseek, 0 for success and -1 for failure, while TFile::Seek answers
  // true or false.
  EXPECT_EQ(FileSeek(file, 1, kSeekStart), 0);
  char bytes[8] = {};
  EXPECT_EQ(FileRead(file, bytes, 8), 4u);
  EXPECT_STREQ(bytes, "ello");
  EXPECT_TRUE(FileEof(file));
  EXPECT_EQ(FileSeek(file, -100, kSeekCurrent), -1);
  CloseFile(file);

  std::string text;
  // The limit itself is still allowed: five bytes fit in 5 but not in 4.
  EXPECT_TRUE(ReadFileText("user:w.txt", 5, text));
  EXPECT_EQ(text, "hello");
  EXPECT_FALSE(ReadFileText("user:w.txt", 4, text));
}

TEST_F(FileLayerTest, AWholeFileIsReadOnlyWhenItFitsAndNothingIsLeftBehindItsSize) {
  Write("user/five.txt", "12345");
  Write("user/empty.txt", "");
  // Past 4 GiB the layer's int size wraps to what lies beyond; the file is
  // sparse, so it takes no room.
  Write("user/wrapped.txt", "12345");
  // As a 32-bit int this size wraps to 5, which would pass the limit of 64. The large file must be
  // refused all the same, not read as its first five bytes.
  std::filesystem::resize_file(Path("user/wrapped.txt"), (uint64_t(1) << 32) + 5);
  const struct {
    const char* name;
    size_t limit;
    TReadFileResult result;
    const char* bytes;
  } cases[] = {
      {"user:five.txt", 5, TReadFileResult::kRead, "12345"},
      {"user:five.txt", 4, TReadFileResult::kTooLarge, ""},
      {"user:empty.txt", 0, TReadFileResult::kRead, ""},
      {"user:missing.txt", 5, TReadFileResult::kCannotOpen, ""},
      {"user:wrapped.txt", 64, TReadFileResult::kTooLarge, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old text shows that the output is emptied on every failure too, and that an empty file
    // leaves nothing of it.
    std::string bytes = "old";
    EXPECT_EQ(ReadWholeFile(c.name, c.limit, bytes), c.result);
    EXPECT_EQ(bytes, c.bytes);
  }
}
