#pragma once
// Packages (*.qzp): one file carrying many. Layout, little-endian: "QZPK", a
// 32-bit entry count, then per entry a one-byte name length, the name, a 32-bit
// offset and a 32-bit size. Each mounted package is mapped read-only and its
// entries go into the alias map as "@<package>:<offset>,<size>".
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "core/files/filemap.h"

// Mounts the packages lying in the assets folder whose names appear in folder
// (every file name holding ".qzp"), in ascending name order, so later packages
// override the names of earlier ones.
void MountPackages(const TString& folder);
// The same for the file names of a folder listing already read.
void MountPackageFiles(std::vector<TString> fileNames);

// Mounts one package. Mounting a path again reuses its package number, so
// aliases already handed out stay valid. Directory entries that run past the
// end of the file are refused with a log line.
void MountPackage(const TString& path);

// The mapping of a mounted package, shared with its reader; null for an
// unknown package number.
std::shared_ptr<TFileMapData> GetPackageMapping(int index);

// Forgets every mounted package (at shutdown). Open entries keep their mapping.
void UnmountAllPackages();
