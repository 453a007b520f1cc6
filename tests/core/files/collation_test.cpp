// The optional locale library: where it is looked for and how strings then compare.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/files/localecollation.h"
#include "support/printers.h"
#include "support/tempdir.h"

namespace {

// The lookup is handed over as a plain function pointer and can capture nothing, so the folder it
// searches and the handler it loads live in globals. The handler has to stay alive as long as
// strings compare through its function.
std::filesystem::path gProgramFolder;
std::unique_ptr<TDllCollateHandler> gHandler;

TCollateFunction LookUpInTestFolder() {
  gHandler = LoadCollateHandler(TString(gProgramFolder.string() + "/"));
  return gHandler ? gHandler->GetFunction() : nullptr;
}

class CollationTest : public ::testing::Test {
 protected:
  // The order matters: the lookup is removed and run again first, so that no comparison still uses
  // the library's function when its handler is destroyed.
  void TearDown() override {
    SetCollationLookup(nullptr);
    GetCollationHandler();  // looked up again: none
    gHandler.reset();
  }
  void Place(const char* library, const std::string& relative) {
    std::filesystem::create_directories((mTemp.Path() / relative).parent_path());
    std::filesystem::copy_file(library, mTemp.Path() / relative);
  }
  TString Folder() const { return TString(mTemp.Path().string() + "/"); }
  TempDir mTemp;
};

}  // namespace

TEST_F(CollationTest, WithoutTheLibraryBytesCompare) {
  EXPECT_EQ(LoadCollateHandler(Folder()), nullptr);
  InstallLocaleCollation();  // the test program's folder holds no library
  // By bytes "a" (97) comes after "B" (66); without regard to case it comes before.
  EXPECT_GT(TString("a").Compare("B"), 0);
  EXPECT_LT(TString("a").Compare("B", kFindIgnoreCase), 0);
}

TEST_F(CollationTest, TheLibraryIsFoundInTheProgramFolderThenInAssets) {
  Place(QZ_TEST_COLLATE_LIBRARY, "assets/qzlocale.dll");
  auto handler = LoadCollateHandler(Folder());
  ASSERT_NE(handler, nullptr);
  EXPECT_GT(handler->Compare("a", "b"), 0);

  // The good library still lies in assets, but the search ends at the first file found, even one
  // that cannot be used.
  Place(QZ_TEST_NO_EXPORT_LIBRARY, "qzlocale.dll");  // found first, and lacks the export
  EXPECT_EQ(LoadCollateHandler(Folder()), nullptr);
  Place(QZ_TEST_NO_EXPORT_LIBRARY, "sub/qzlocale.dll");
  EXPECT_EQ(LoadCollateHandler(TString("sub/")), nullptr);  // never by a relative path
}

TEST_F(CollationTest, StringsAndMapsFollowTheLibrary) {
  Place(QZ_TEST_COLLATE_LIBRARY, "qzlocale.dll");
  gProgramFolder = mTemp.Path();
  SetCollationLookup(&LookUpInTestFolder);
  // The library computes strcmp("B", "a"), which is negative, where plain bytes gave a positive
  // result.
  EXPECT_LT(TString("a").Compare("B"), 0);
  EXPECT_LT(TString("a").Compare("B", kFindIgnoreCase), 0);
  // The map is filled after the lookup is set, because a map whose order changes while it holds
  // entries can no longer find them.
  std::map<TString, int> ordered{{"a", 1}, {"c", 3}, {"b", 2}};
  EXPECT_EQ(ordered.begin()->first, "c");
}
