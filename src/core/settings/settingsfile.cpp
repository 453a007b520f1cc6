/*
 * Fills the settings at startup, first with the program's paths and then with the entries of an
 * XML file. LoadSettingsXml fixes that order, so an entry in the file can replace a stored path.
 * The file's text must pass the size limit, the hazard check and the parser before any entry is
 * stored, so a rejected file changes no setting.
 */
#include "core/settings/settingsfile.h"

#include <string>
#include <tinyxml.h>

#include "core/base/log.h"
#include "core/base/threadnumber.h"
#include "core/base/xmlnesting.h"
#include "core/files/file.h"
#include "core/files/localecollation.h"
#include "core/files/pathalias.h"
#include "core/settings/settings.h"
#include "system/os/programpaths.h"

const char* const kSettingsFileName = "::assets/settings.xml";

namespace {

// A settings file is a few hundred bytes; 64 KiB leaves ample room and keeps
// the parser's worst cases short.
constexpr size_t kSettingsFileLimit = 64 * 1024;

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
  // Must be read before SetCurrentFolder below, which replaces the folder the program was started
  // in.
  SetConfig("startupdir", TString(sys::os::CanonicalPath(sys::os::CurrentFolder())));
  sys::os::SetCurrentFolder(programFolder);
}

bool ReadSettingsXml(const TString& path) {
  // A missing file is reported only by the return value; the later failures also write to the log.
  if (!FileExists(path)) return false;
  std::string text;
  if (!ReadFileText(path, kSettingsFileLimit, text)) {
    WriteLog("ERROR: %s cannot be read or is larger than %u bytes", path, static_cast<unsigned>(kSettingsFileLimit));
    return false;
  }
  // Runs before the parser sees the text; a non-null result is the reason for the refusal.
  if (const char* hazard = XmlParseHazard(text.data(), text.size())) {
    WriteLog("ERROR: %s is not read: %s", path, TString(hazard));
    return false;
  }
  // The parser may step a few bytes past a character it takes for a sequence.
  text.append(4, '\0');
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = document.RootElement();
  if (document.Error() || !root) {
    WriteLog("ERROR: %s does not parse: %s (line %d, column %d)", path,
             TString(document.Error() ? document.ErrorDesc() : "no root element"), document.ErrorRow(),
             document.ErrorCol());
    return false;
  }
  // Gives "cheatmode" a value even when the file has none of the keys that derive it.
  DeriveCheatMode();
  // Only the root's direct children count: the element name becomes the key and its text the
  // value. When a name is repeated, the last entry wins.
  for (const TiXmlElement* entry = root->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
    // GetText gives null for an element without text, which is stored as an empty value, so the
    // key still exists for HasConfig.
    const char* value = entry->GetText();
    SetConfig(entry->Value(), value ? value : "");
  }
  return true;
}
