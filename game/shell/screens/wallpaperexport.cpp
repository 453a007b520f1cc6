/*
 * Turns map messages into a wallpaper choice and then into a file on the desktop. A button message
 * stores the choice in the caller's variable and opens the width dialog; a later width message
 * combines that choice with the width to get a file name, which is then copied. The choice has to
 * outlive the dialog, so the caller keeps it between the two messages.
 */
#include "game/shell/screens/wallpaperexport.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/log.h"
#include "core/files/file.h"
#include "core/files/pathalias.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/shell/host/scriptcall.h"

namespace {

constexpr unsigned kCopyChunk = 64 * 1024;

bool Fail(const TString& fileName, const char* what) {
  WriteLog(TString::Format("Warning: the wallpaper %s was not copied to the desktop: %s", fileName.CStr(), what));
  return false;
}

}  // namespace

bool CopyWallpaperToDesktop(const TString& fileName) {
  // Both slash kinds are refused, and so is a leading dot, which also rules out "..".
  if (fileName.IsEmpty() || fileName.FindChar('/') >= 0 || fileName.FindChar('\\') >= 0 ||
      fileName.View().starts_with("."))
    return Fail(fileName, "not a plain file name");
  TFile source;
  if (!source.Open(TString(kWallpaperFolder) + fileName, kFileRead)) return Fail(fileName, "no such wallpaper");
  const TString target = ResolvePath(TString("desktop:") + fileName, false);
  // For "a.jpg" the partial file is ".a.jpg.part". It lies in the same folder as the target, so
  // the rename need not move data between volumes.
  const TString partial = ResolvePath(TString("desktop:.") + fileName + ".part", false);
  if (target.IsEmpty() || partial.IsEmpty()) return Fail(fileName, "no desktop folder");

  bool copied = true;
  {
    // The inner block ends the destination's lifetime before the file is renamed or removed below.
    TFile destination;
    if (!destination.Open(TString("desktop:.") + fileName + ".part", kFileWrite)) return Fail(fileName, "cannot write");
    std::vector<uint8_t> buffer(kCopyChunk);
    for (;;) {
      const unsigned got = source.Read(buffer.data(), kCopyChunk);
      if (got == 0) break;
      if (destination.Write(buffer.data(), got) != got) {
        copied = false;
        break;
      }
    }
    const int size = source.GetSize();
    // A read of 0 bytes ends the loop whether the source is finished or failed, so the written
    // length is compared with the source size to catch a short copy.
    copied = copied && size >= 0 && destination.Tell() == size;
  }
  std::error_code error;
  if (copied) std::filesystem::rename(partial.CStr(), target.CStr(), error);
  if (!copied || error) {
    std::filesystem::remove(partial.CStr(), error);
    // The reason comes from copied, since the remove call has overwritten the rename's error.
    return Fail(fileName, copied ? "cannot rename the copy" : "the copy is incomplete");
  }
  return true;
}

TString GetWallpaperFileName(int32_t choice, const TString& width) {
  if (choice < 1 || choice > kWallpaperChoices) return TString();
  // Only a listed width yields a name, so the message text itself never becomes part of a path.
  for (const char* known : kWallpaperWidths)
    if (width == known) return TString(WallpaperFileName(choice, known).c_str());
  return TString();
}

bool HandleWallpaperMessage(const TString& message, int32_t& choice, TWindow* mapWindow) {
  for (int32_t button = 1; button <= 4; ++button) {
    if (message != TString::Format("startwpbutton%d", button)) continue;
    choice = button;
    SetScriptGlobal("gWallpaperName", TString(WallpaperButtonPicture(button).c_str()));
    // The choice and the script global are set even when there is no window to open the dialog in.
    TWindowManager* manager = TWindowManager::Instance();
    if (manager && mapWindow)
      manager->RunScriptInWindow(mapWindow, TString::Format("DoModal('%s')", kWallpaperResolutionScript));
    return true;
  }
  if (message == "800" || message == "1024" || message == "1280") {
    const TString name = GetWallpaperFileName(choice, message);
    // Without a valid choice the name is empty and nothing is copied, yet the message still counts
    // as handled, as it does when the copy fails.
    if (name.IsNotEmpty()) CopyWallpaperToDesktop(name);
    return true;
  }
  return false;
}
