#pragma once
// Engine names and where their bytes are. One process-wide alias map, keyed by
// lower-case engine names, says where each known name lives: a disk path, a
// package entry ("@<package>:<offset>,<size>") or a registered memory block
// ("&<id>"). Names the map does not know may carry a folder prefix: "user:",
// "common:" and "desktop:" for the data folders, "::" for a path relative to
// the working folder, and "assets/" in front of an ordinary name.
#include "core/base/mutex.h"
#include "core/base/tstring.h"

// The form names are keyed by: ASCII lower case, "\" turned into "/".
TString NormaliseEngineName(const TString& name);

// The two file-registry locks, made on first use and kept until exit.
TMutex& GetAliasMutex();
TMutex& GetExclusionMutex();

enum class TPathKind { None, Disk, Package, Memory };

struct TResolvedPath {
  TPathKind kind = TPathKind::None;
  TString path;  // disk path, package entry or memory block id
};

// Longer names resolve to nothing.
constexpr int32_t kMaxEngineNameBytes = 1024;

// Where a name's bytes are. forReading: the file is to be read, so excluded
// names are refused and prefixed names must exist. Names under a prefix or "::"
// that climb out of their folder ("..") or are absolute are refused.
TResolvedPath ResolveEnginePath(const TString& name, bool forReading);
// The same as text; empty when the name resolves to nothing.
TString ResolvePath(const TString& name, bool forReading);
bool FileExists(const TString& name);

// Whether a name that data or a script gives stays inside the game's data:
// no folder prefix ("user:", "common:", "desktop:", "::"), no absolute path,
// no ".." component.
bool IsDataFileName(const TString& name);
// The same test for a picture that a window description, a model, an
// animation description or a script names; when it fails, logs
// "<reader>: not a picture of the data: <name>".
bool IsDataPictureName(const TString& name, const TString& reader);

// The folders behind "user:", "common:" and "desktop:", set once at start-up.
void SetDataFolders(const TString& userData, const TString& commonData, const TString& desktop);
TString GetUserDataFolder();
TString GetCommonDataFolder();
TString GetDesktopDataFolder();

// Enumerates the map's keys that begin with the lower-cased prefix, in key
// order: start with an empty name; each call stores the next key and answers
// true. Without recursive, keys holding a "/" after the character that follows
// the prefix are skipped, so "scripts" gives only the folder's own files.
// looked, when given, grows by the keys the call went over.
bool FindNextAlias(const TString& prefix, TString& name, bool recursive, uint64_t* looked = nullptr);

// Enters a name (normalised) with its value, replacing an earlier value.
void SetAlias(const TString& name, const TString& value);
// The same for memory blocks; an empty value removes the name.
void SetMemoryAlias(const TString& name, const TString& value);
void ClearAliases();
