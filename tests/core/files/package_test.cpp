// Packages: mounting, override order, and truncated or hostile files.
#include <cstdio>

#include "core/files/assetindex.h"
#include "core/files/filemap.h"
#include "filelayerfixture.h"

// Mounts small hand-built packages and checks what their names then resolve to and read as.
// Mounting turns a directory entry into an alias of the form "@package:offset,size", stored in the
// alias map under the lower-case name. Opening a file resolves its name to that alias and reads
// the range out of the package's mapping. The alias map and the package numbers are shared by the
// mounted packages, so mounting order decides which entry wins, and an alias can outlast the
// package contents it was made for.
TEST_F(FileLayerTest, PackageEntriesOpenByTheirLowerCaseNames) {
  Write("assets/data.qzp", BuildPackage({{"Scripts/Main.lua", "print(1)"}, {"a.txt", "alpha"}}));
  MountPackages("assets");
  EXPECT_EQ(ReadAll("scripts/main.lua"), "print(1)");
  EXPECT_EQ(ReadAll("a.txt"), "alpha");
  // The header takes 8 bytes and an entry 9 plus its name, so the data starts at 8 + (9 + 16) + (9
  // + 5) = 47; the 8 bytes of "print(1)" put "alpha" at 55.
  EXPECT_EQ(ResolvePath("a.txt", true), "@0:55,5");
  // Entries never take writes, whatever the mode.
  TFile file;
  // The open itself succeeds; the refusal shows only in the count of bytes written.
  ASSERT_TRUE(file.Open("a.txt", kFileWrite));
  EXPECT_EQ(file.Write("x", 1), 0u);
}

// Packages mount in name order, not in the order they were written: b.qzp is created first here
// but still overrides a.qzp. Loose files win over both.
TEST_F(FileLayerTest, LaterPackagesAndLooseFilesOverrideEarlierNames) {
  Write("assets/b.qzp", BuildPackage({{"same.txt", "from b"}, {"only-b.txt", "b"}}));
  Write("assets/a.qzp", BuildPackage({{"same.txt", "from a"}, {"loose.txt", "packed"}}));
  Write("assets/loose.txt", "loose");
  IndexAssetFolder("assets", TString());
  EXPECT_EQ(ReadAll("same.txt"), "from b");
  EXPECT_EQ(ReadAll("only-b.txt"), "b");
  EXPECT_EQ(ReadAll("loose.txt"), "loose");
}

TEST_F(FileLayerTest, AnyNameHoldingQzpIsTriedAndOnlyTheMagicCounts) {
  Write("assets/old.qzp.bak", BuildPackage({{"bak.txt", "still a package"}}));
  Write("assets/notes.qzp.txt", "just some notes, no magic");
  Write("assets/wrong.qzp", BuildPackage({{"w.txt", "w"}}).replace(0, 4, "QZPX"));
  Write("assets/Upper.QZP", BuildPackage({{"upper.txt", "u"}}));  // ".qzp" is looked for case-sensitively
  MountPackages("assets");
  EXPECT_EQ(ReadAll("bak.txt"), "still a package");
  EXPECT_EQ(ReadAll("w.txt"), "<not opened>");
  EXPECT_EQ(ReadAll("upper.txt"), "<not opened>");
}

TEST_F(FileLayerTest, AnEmptyPackageTakesANumber) {
  Write("assets/a.qzp", BuildPackage({}));
  Write("assets/b.qzp", BuildPackage({{"b.txt", "b"}}));
  MountPackages("assets");
  EXPECT_EQ(ResolvePath("b.txt", true).Substr(0, 3), "@1:");
  EXPECT_EQ(ReadAll("b.txt"), "b");
}

TEST_F(FileLayerTest, AnEmptyFileIsNoPackageAndSaysSo) {
  Write("assets/empty.qzp", "");
  Write("assets/short.qzp", "QZ");
  MountPackages("assets");
  EXPECT_NE(LogText().find("ERROR: package ::assets/empty.qzp is empty or too short to be a package"),
            std::string::npos);
  EXPECT_NE(LogText().find("ERROR: package ::assets/short.qzp is empty"), std::string::npos);
}

TEST_F(FileLayerTest, EntriesOutsideThePackageAreRefusedWithALogLine) {
  std::string good = "good bytes";
  // This first build only measures the directory. Its size depends on the names and not on the
  // offsets, so the second build can use it as the offset of the data.
  std::string directory = BuildPackageDirectory(
      3, {{"good.txt", 0, 0}, {"past.txt", 0, 1000}, {"wraps.txt", 0xFFFFFFF0u, 0x20}});
  uint32_t goodOffset = static_cast<uint32_t>(directory.size());
  // Only 10 bytes follow the directory, so 1000 runs past the end. 0xFFFFFFF0 + 0x20 wraps to 0x10
  // in 32 bits, and a bounds check on that sum would let the entry through.
  directory = BuildPackageDirectory(
      3, {{"good.txt", goodOffset, 10}, {"past.txt", goodOffset, 1000}, {"wraps.txt", 0xFFFFFFF0u, 0x20}});
  Write("assets/hostile.qzp", directory + good);
  MountPackage("::assets/hostile.qzp");
  EXPECT_EQ(ReadAll("good.txt"), "good bytes");
  EXPECT_EQ(ResolvePath("past.txt", true), "");
  EXPECT_EQ(ResolvePath("wraps.txt", true), "");
  EXPECT_NE(LogText().find("ERROR: package ::assets/hostile.qzp: entry past.txt lies outside the file"), std::string::npos);
  EXPECT_NE(LogText().find("entry wraps.txt lies outside"), std::string::npos);
}

TEST_F(FileLayerTest, ACutShortDirectoryKeepsItsCompleteEntries) {
  std::string package = BuildPackage({{"first.txt", "1"}, {"second.txt", "2"}});
  // Claims a third entry, then ends inside its name.
  std::string bytes = package;
  // Sets the low byte of the entry count; the other three are already zero.
  bytes[4] = 3;
  size_t directoryEnd = 8 + (9 + 9) + (9 + 10);
  bytes.insert(directoryEnd, "\x20trunc");
  // Entry 2 now has a length byte of 32 with five letters after it. The cut also drops the packed
  // data, so offsets 45 and 46 hold other bytes, and the first two names are checked for resolving
  // only, not for content.
  bytes.resize(directoryEnd + 6);
  Write("assets/cut.qzp", bytes);
  MountPackage("::assets/cut.qzp");
  EXPECT_NE(LogText().find("the directory ends inside entry 2"), std::string::npos);
  EXPECT_EQ(ResolvePath("trunc", true), "");
  EXPECT_NE(ResolvePath("first.txt", true), "");
  EXPECT_NE(ResolvePath("second.txt", true), "");

  // A count far beyond what the file can hold, and a file that is only the magic.
  Write("assets/huge.qzp", BuildPackageDirectory(0xFFFFFFFFu, {{"h.txt", 0, 4}}));
  MountPackage("::assets/huge.qzp");
  EXPECT_NE(LogText().find("claims 4294967295 entries"), std::string::npos);
  // The one real entry covers offset 0, size 4, so it reads the package's own magic.
  EXPECT_EQ(ReadAll("h.txt"), "QZPK");
  Write("assets/magic.qzp", "QZPK");
  MountPackage("::assets/magic.qzp");
  EXPECT_NE(LogText().find("ERROR: package ::assets/magic.qzp has no entry count"), std::string::npos);
}

TEST_F(FileLayerTest, AnOpenEntryKeepsItsMappingWhenThePackageIsMountedAgain) {
  std::string first(4000, 'a');
  Write("assets/p.qzp", BuildPackage({{"big.bin", first}}));
  MountPackage("::assets/p.qzp");
  TString oldAlias = ResolvePath("big.bin", true);
  TFile open;
  ASSERT_TRUE(open.Open("big.bin", kFileRead));
  char half[2000];
  ASSERT_EQ(open.Read(half, sizeof half), sizeof half);

  // A new file under the same name, smaller and without big.bin.
  std::filesystem::remove(Path("assets/p.qzp"));
  // The old file was removed first, so this makes a new one and the existing mapping keeps its
  // bytes; rewriting in place would change the file under the mapping.
  Write("assets/p.qzp", BuildPackage({{"small.txt", "small"}}));
  MountPackage("::assets/p.qzp");
  EXPECT_EQ(ReadAll("small.txt"), "small");
  EXPECT_EQ(ResolvePath("small.txt", true).Substr(0, 3), "@0:");  // same package number

  char rest[2000];
  ASSERT_EQ(open.Read(rest, sizeof rest), sizeof rest);
  EXPECT_EQ(std::string(rest, sizeof rest), std::string(2000, 'a'));
  UnmountAllPackages();
  EXPECT_TRUE(open.Seek(0, kSeekStart));
  EXPECT_EQ(open.Read(half, 10), 10u);

  // The stale alias now points past the new, smaller mapping: refused, not read.
  MountPackage("::assets/p.qzp");
  // Mounting does not clear old aliases. This one still says offset 24, size 4000, while the new
  // file has 31 bytes, so the range is checked at opening.
  EXPECT_EQ(ResolvePath("big.bin", true), oldAlias);
  EXPECT_EQ(ReadAll("big.bin"), "<not opened>");
  EXPECT_NE(LogText().find("lies outside its package"), std::string::npos);
}

TEST_F(FileLayerTest, MalformedEntryAliasesAreRefused) {
  Write("assets/p.qzp", BuildPackage({{"a.txt", "a"}}));
  MountPackage("::assets/p.qzp");
  // The true alias would be "@0:22,1". "@0:1,1junk" names a range inside the file, so only its
  // trailing text can get it refused.
  for (const char* alias : {"@0", "@0:1", "@0:1,", "@x:1,1", "@7:0,1", "@0:-1,1", "@0:1,1junk", "@99999999999:0,1"}) {
    SetAlias("bad.txt", alias);
    EXPECT_FALSE(TFile().Open("bad.txt", kFileRead)) << alias;
  }
}

TEST_F(FileLayerTest, FileMapsRefuseMissingAndEmptyFiles) {
  TFileMapData map;
  EXPECT_FALSE(map.Open("::assets/missing.qzp"));
  EXPECT_EQ(map.GetBase(), nullptr);
  Write("assets/empty.qzp", "");
  EXPECT_FALSE(map.Open("::assets/empty.qzp"));
  EXPECT_EQ(map.GetBase(), nullptr);
  Write("assets/three.bin", "abc");
  ASSERT_TRUE(map.Open("::assets/three.bin"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.GetBase()), map.GetSize()), "abc");

  TFileMapHandler handler;
  ASSERT_TRUE(handler.Open(TString(Path("assets/three.bin"))));
  TFileMapHandler copy = handler;
  EXPECT_EQ(copy.GetBase(), handler.GetBase());  // copies share one mapping
  // Unmapping through one copy takes the mapping away from all of them, so a base pointer must not
  // be kept across it.
  copy.Unmap();
  EXPECT_EQ(handler.GetBase(), nullptr);
}
