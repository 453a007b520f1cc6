#include "core/files/appfolders.h"

#include "system/os/datafolders.h"
#include "system/os/fileaccess.h"

const char* const kDefaultPublisher = "Dravelle";

namespace {

// One folder level: no separator, not "." or "..".
bool IsPlainName(const TString& name) {
  std::string_view text = name.View();
  return !text.empty() && text != "." && text != ".." && text.find('/') == std::string_view::npos &&
         text.find('\\') == std::string_view::npos;
}

}  // namespace

int GetAppDataFolder(bool common, const TString& gameFolder, const std::optional<TString>& publisher, TString& folder) {
  std::string base = common ? sys::os::CommonDataBaseFolder() : sys::os::UserDataBaseFolder();
  if (base.empty()) return -1;
  TString publisherFolder = publisher ? *publisher : TString(kDefaultPublisher);
  if ((publisherFolder.IsNotEmpty() && !IsPlainName(publisherFolder)) || !IsPlainName(gameFolder)) return -1;
  // A level that cannot be made leaves the folder as it is named: what is
  // saved there then fails and is told, rather than landing elsewhere.
  std::string path = base;
  if (publisherFolder.IsNotEmpty()) {
    path += "/" + std::string(publisherFolder.View());
    sys::os::MakeFolder(path);
  }
  path += "/" + std::string(gameFolder.View());
  sys::os::MakeFolder(path);
  folder = TString(path + "/");
  return 0;
}

int GetDesktopFolder(TString& folder) {
  std::string desktop = sys::os::DesktopFolder();
  if (desktop.empty()) return -1;
  folder = TString(desktop + "/");
  return 0;
}
