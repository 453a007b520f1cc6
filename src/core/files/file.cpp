/*
 * Opens a name as one of four kinds of data and forwards reads, writes and seeks to it.
 * TFile::Open gives "buffer:" a fresh buffer directly; for other names ResolveEnginePath decides
 * between package entry, memory block and disk file, and supplies the path that kind understands.
 * The wrappers that take a TFile pointer accept null, and a TFile that is not open answers with
 * failure values. The line reader is built on the single-byte wrappers, the whole-file reader on
 * TFile itself.
 */
#include "core/files/file.h"

#include "core/files/diskfile.h"
#include "core/files/filesystem.h"
#include "core/files/flatfilemap.h"
#include "core/files/memoryfile.h"
#include "core/files/pathalias.h"
#include "core/files/stringfile.h"
#include "system/os/fileaccess.h"

namespace {

// Creates the missing folders of a disk path, starting below the common-data or
// user-data folder when the path lies in one.
void CreateParentFolders(const TString& path) {
  std::string_view text = path.View();
  size_t start = 0;
  TString common = GetCommonDataFolder();
  TString user = GetUserDataFolder();
  if (common.IsNotEmpty() && text.starts_with(common.View()))
    start = static_cast<size_t>(common.ByteLength());
  else if (user.IsNotEmpty() && text.starts_with(user.View()))
    start = static_cast<size_t>(user.ByteLength());
  // Each slash ends one folder to create: "a/b/c.txt" makes "a", then "a/b", and leaves the part
  // after the last slash alone as the file name. A slash at position 0 is skipped because the text
  // before it is empty.
  for (size_t slash = text.find('/', start); slash != std::string_view::npos; slash = text.find('/', slash + 1)) {
    if (slash == 0) continue;
    std::string folder(text.substr(0, slash));
    if (!sys::os::PathExists(folder)) sys::os::MakeFolder(folder);
  }
}

}  // namespace

TFile::TFile() {
  // The registry locks exist before any thread can race to make them.
  GetAliasMutex();
  GetExclusionMutex();
}

bool TFile::Open(const TString& path, int mode) {
  // Closing first means that a failed Open leaves the object closed, not still on its previous
  // file.
  Close();
  std::unique_ptr<TFileData> data;
  TString target = path;
  if (path.View() == "buffer:") {
    data = std::make_unique<TStringFileData>();
  } else {
    TResolvedPath resolved = ResolveEnginePath(path, IsReadMode(mode));
    target = resolved.path;
    switch (resolved.kind) {
      case TPathKind::None: return false;
      case TPathKind::Package: data = std::make_unique<TFlatFileMap>(); break;
      case TPathKind::Memory: data = std::make_unique<TMemoryFile>(); break;
      case TPathKind::Disk:
        if (!IsReadMode(mode)) CreateParentFolders(target);
        data = std::make_unique<TDiskFileData>();
        break;
    }
  }
  // The data is taken over only once it has opened, so IsOpen never reports a half-opened file.
  if (!data->Open(target, mode)) return false;
  mData = std::move(data);
  return true;
}

unsigned TFile::Read(void* buffer, unsigned count) { return mData ? mData->Read(buffer, count) : 0; }
unsigned TFile::Write(const void* buffer, unsigned count) { return mData ? mData->Write(buffer, count) : 0; }
bool TFile::Seek(int offset, int origin) { return mData && mData->Seek(offset, origin); }
int TFile::Tell() { return mData ? mData->Tell() : -1; }
int TFile::GetSize() { return mData ? mData->GetSize() : 0; }
bool TFile::IsEof() { return !mData || mData->IsEof(); }
bool TFile::Unget() { return mData && mData->Unget(); }
const uint8_t* TFile::GetBuffer() { return mData ? mData->GetBuffer() : nullptr; }

TFile* OpenFile(const TString& path, int mode) {
  auto file = std::make_unique<TFile>();
  // On failure the unique_ptr destroys the object; on success the caller owns it and ends it with
  // CloseFile.
  return file->Open(path, mode) ? file.release() : nullptr;
}

TFile* OpenFile(const char* path, int mode) { return path ? OpenFile(TString(path), mode) : nullptr; }

void CloseFile(TFile* file) { delete file; }

unsigned FileRead(TFile* file, void* buffer, unsigned count) { return file ? file->Read(buffer, count) : 0; }

unsigned FileWrite(TFile* file, const void* buffer, unsigned count) { return file ? file->Write(buffer, count) : 0; }

int FileSeek(TFile* file, int offset, int origin) { return file && file->Seek(offset, origin) ? 0 : -1; }

int FileTell(TFile* file) { return file ? file->Tell() : -1; }

bool FileEof(TFile* file) { return !file || file->IsEof(); }

bool FileIsClosed(TFile* file) { return !file || !file->IsOpen(); }

int FileGetc(TFile* file) {
  if (!file || file->IsEof()) return -1;
  uint8_t byte = 0;
  return file->Read(&byte, 1) == 1 ? byte : -1;
}

void FileUngetc(TFile* file) {
  if (file) file->Unget();
}

char* FileGets(TFile* file, char* buffer, int n) {
  if (!file || !buffer || n <= 0) return nullptr;
  int count = 0;
  bool readAny = false;
  // One place is kept for the terminating zero, so n = 1 reads nothing and answers null.
  while (count < n - 1) {
    int c = FileGetc(file);
    if (c < 0) break;
    readAny = true;
    if (c == '\r') {
      int next = FileGetc(file);
      if (next == '\n') {
        buffer[count++] = '\n';
        break;
      }
      // A "\r" without "\n" is ordinary text: the byte read ahead goes back and the "\r" itself is
      // stored below.
      if (next >= 0) FileUngetc(file);
    }
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[count] = 0;
  return readAny ? buffer + count : nullptr;
}

TReadFileResult ReadWholeFile(const TString& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  TFile file;
  if (!file.Open(path, kFileRead)) return TReadFileResult::kCannotOpen;
  const int size = file.GetSize();
  // A size beyond the range of int can arrive negative; it is refused before the cast would turn
  // it into a huge length.
  if (size < 0 || static_cast<size_t>(size) > maxBytes) return TReadFileResult::kTooLarge;
  bytes.assign(static_cast<size_t>(size), '\0');
  if (size > 0 && file.Read(bytes.data(), static_cast<unsigned>(size)) != static_cast<unsigned>(size)) {
    bytes.clear();
    return TReadFileResult::kShortRead;
  }
  char more = 0;
  // With the wrapped size, a file of 4 GiB plus 10 bytes reports 10, passes the checks above and
  // still yields a byte here.
  if (file.Read(&more, 1) != 0) {
    bytes.clear();
    return TReadFileResult::kTooLarge;
  }
  return TReadFileResult::kRead;
}

bool ReadFileText(const TString& path, size_t maxBytes, std::string& text) {
  return ReadWholeFile(path, maxBytes, text) == TReadFileResult::kRead;
}
