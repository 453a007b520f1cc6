#pragma once
// Read-only mappings of whole files. TFileMapData owns one mapping;
// TFileMapHandler is the package table's element: a shared reference to one
// TFileMapData and the path it maps. The last reference unmaps, so an entry
// being read keeps its package's mapping even when the table moves on.
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "system/os/mappedfile.h"

class TFileMapData {
 public:
  // A leading "::" is dropped (the path is relative to the working folder) and
  // the path made full. Missing and empty files are refused.
  bool Open(const TString& path);
  void Close() { mMapping.Close(); }
  const uint8_t* GetBase() const { return mMapping.Data(); }
  uint32_t GetSize() const { return static_cast<uint32_t>(mMapping.Size()); }

 private:
  sys::os::MappedFile mMapping;
};

class TFileMapHandler {
 public:
  TFileMapHandler() : mData(std::make_shared<TFileMapData>()) {}
  virtual ~TFileMapHandler() = default;
  TFileMapHandler(const TFileMapHandler&) = default;
  TFileMapHandler& operator=(const TFileMapHandler&) = default;

  bool Open(const TString& path);
  void Unmap() { mData->Close(); }
  const uint8_t* GetBase() const { return mData->GetBase(); }
  uint32_t GetSize() const { return mData->GetSize(); }
  const TString& GetPath() const { return mPath; }
  const std::shared_ptr<TFileMapData>& GetData() const { return mData; }

 private:
  std::shared_ptr<TFileMapData> mData;
  TString mPath;
};
