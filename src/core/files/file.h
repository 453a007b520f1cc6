#pragma once
// TFile: the one object through which the engine reads and writes files. Open
// resolves the engine name (aliases, folder prefixes, the asset index) and picks
// the kind of data from the result; "buffer:" opens a fresh in-memory buffer.
// The free functions below are the stdio-style wrappers that decoders and
// parsers use.
#include <cstddef>
#include <memory>
#include <string>

#include "core/files/filedata.h"

class TFile {
 public:
  TFile();
  ~TFile() = default;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  // Write modes create the missing folders of a disk path first (below the data
  // folder the path lies in).
  bool Open(const TString& path, int mode);
  void Close() { mData.reset(); }
  bool IsOpen() const { return mData != nullptr; }

  unsigned Read(void* buffer, unsigned count);
  unsigned Write(const void* buffer, unsigned count);
  bool Seek(int offset, int origin);
  int Tell();  // -1 when closed
  int GetSize();
  bool IsEof();  // true when closed
  bool Unget();
  const uint8_t* GetBuffer();

 private:
  std::unique_ptr<TFileData> mData;
};

// A new open file, or null (nothing left allocated) when opening fails.
TFile* OpenFile(const TString& path, int mode);
TFile* OpenFile(const char* path, int mode);
void CloseFile(TFile* file);  // null is ignored
unsigned FileRead(TFile* file, void* buffer, unsigned count);
unsigned FileWrite(TFile* file, const void* buffer, unsigned count);
int FileSeek(TFile* file, int offset, int origin);  // 0, or -1 on failure
int FileTell(TFile* file);
bool FileEof(TFile* file);
bool FileIsClosed(TFile* file);
// The next byte as 0..255, or -1 at the end or on a failed read.
int FileGetc(TFile* file);
void FileUngetc(TFile* file);
// Reads one line of at most n-1 bytes into buffer, up to and including "\n"
// ("\r\n" is stored as "\n"), NUL-terminated. A last line without "\n" is a
// line too. Answers the position of the terminating zero, or null when there
// was nothing left to read.
char* FileGets(TFile* file, char* buffer, int n);

enum class TReadFileResult { kRead, kCannotOpen, kTooLarge, kShortRead };

// Reads a whole file of at most maxBytes. The file layer's size is an int that
// wraps past 4 GiB, so one byte more than the size is asked for: a file that
// still has one is too large.
TReadFileResult ReadWholeFile(const TString& path, size_t maxBytes, std::string& bytes);
// ReadWholeFile, true only when the file was read.
bool ReadFileText(const TString& path, size_t maxBytes, std::string& text);
