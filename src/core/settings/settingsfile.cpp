#include "core/settings/settingsfile.h"

#include <string>
#include <tinyxml.h>

#include "core/base/threadnumber.h"
#include "core/files/file.h"
#include "core/files/localecollation.h"
#include "core/settings/settings.h"
#include "system/os/programpaths.h"

const char* const kSettingsFileName = "::assets/settings.xml";

namespace {

// A settings file is a few hundred bytes; anything near this is not one.
constexpr size_t kSettingsFileLimit = 1 << 20;

}  // namespace

void LoadSettingsXml() {
  RegisterThreadNumber();
  InstallLocaleCollation();
  StoreProgramPaths();
  ReadSettingsXml(kSettingsFileName);
}

void StoreProgramPaths() {
  std::string exe = sys::os::ExecutablePath();
  std::string programFolder = sys::os::ProgramFolder();
  SetConfig("exepath", TString(exe));
  SetConfig("programdir", TString(programFolder));
  SetConfig("startupdir", TString(sys::os::CanonicalPath(sys::os::CurrentFolder())));
  sys::os::SetCurrentFolder(programFolder);
}

bool ReadSettingsXml(const TString& path) {
  std::string text;
  if (!ReadFileText(path, kSettingsFileLimit, text)) return false;
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = document.RootElement();
  if (document.Error() || !root) return false;
  DeriveCheatMode();
  for (const TiXmlElement* entry = root->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
    const char* value = entry->GetText();
    SetConfig(entry->Value(), value ? value : "");
  }
  return true;
}
