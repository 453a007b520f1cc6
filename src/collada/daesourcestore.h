#pragma once
// The arrays and accessors of every <source> an import has read, across its
// geometries, controllers and animations. An id once read stays: a second
// array or accessor of a known id is not read again, and its users share
// the first. Arrays never move while the store lives (map nodes stay put),
// so accessors point into them.
#include <cstdint>
#include <map>
#include <vector>

#include "core/base/tstring.h"

class TiXmlElement;

// One <accessor> over one array: element i's param p is the array value at
// i x stride + positions[p] + offset.
template <class T>
struct TDaeAccessor {
  TDaeAccessor() = default;
  // "count", "stride" (0 or absent: 1), "offset", and the positions of the
  // named params' components; no array when count is 0, no positions when
  // the array is empty.
  TDaeAccessor(const TiXmlElement& accessor, const std::vector<T>* values);

  // The value, or a fixed default (0, the empty name) when the position
  // lies outside the array or the param was not declared. Callers read
  // through it and never write.
  const T& Get(int64_t element, size_t param) const;
  // The same value, or null where Get gives the default.
  const T* Find(int64_t element, size_t param) const;
  // Whether the document gave a negative count, stride or offset.
  bool IsNegative() const { return count < 0 || stride < 0 || offset < 0; }

  const std::vector<T>* array = nullptr;
  int32_t count = 0;
  int32_t offset = 0;
  int32_t stride = 1;
  std::vector<uint32_t> positions;
};

class TDaeSourceStore {
 public:
  // Arrays are padded with zeros up to their "count" only as far as this
  // many values in all, over one import: a hostile count must not take
  // gigabytes. Index lists of primitives draw on the same allowance.
  static constexpr int64_t kPadAllowance = int64_t(16) << 20;

  struct TLastArray {
    TString id;
    const std::vector<int32_t>* ints = nullptr;
    const std::vector<float>* floats = nullptr;
    const std::vector<TString>* names = nullptr;
  };

  // The document's name, for the warnings of the readers.
  explicit TDaeSourceStore(const TString& document = TString()) : mDocument(document) {}

  const std::vector<float>* FindFloatArray(const TString& id) const;
  const std::vector<int32_t>* FindIntArray(const TString& id) const;
  const std::vector<TString>* FindNameArray(const TString& id) const;
  const TDaeAccessor<float>* FindFloatAccessor(const TString& id) const;
  const TDaeAccessor<TString>* FindNameAccessor(const TString& id) const;
  bool HasIntAccessor(const TString& id) const { return mIntAccessors.count(id) != 0; }
  const TLastArray& GetLastArray() const { return mLast; }

  // <float_array>, <int_array>, <Name_array> or <IDREF_array>: stored under
  // its "id" with "count" values. A count that is negative or not a number
  // stores an empty array and fails with a warning. Names fail when the
  // text holds fewer than count.
  bool ReadFloatArray(const TiXmlElement& element);
  bool ReadIntArray(const TiXmlElement& element);
  bool ReadNameArray(const TiXmlElement& element);
  // The <technique_common><accessor> of a <source>, stored under the
  // source's "id" by its array's type. Fails when no array answers its
  // "source", or (with a warning) when it has a negative count, stride or
  // offset.
  bool ReadAccessor(const TiXmlElement& source);

  // Resizes a list to count: cut, or padded with zeros as far as the
  // allowance lets (a warning names what when it falls short). false for a
  // negative count or one beyond 32 bits.
  template <class T>
  bool FitToCount(std::vector<T>& list, int64_t count, const char* what);

  void Warn(const TString& text) const;

 private:
  template <class T>
  bool ReadArray(const TiXmlElement& element, std::map<TString, std::vector<T>>& arrays,
                 const std::vector<T>*& last);
  template <class T>
  void StoreAccessor(const TiXmlElement& accessor, const TString& sourceId, const std::vector<T>* array,
                     std::map<TString, TDaeAccessor<T>>& accessors);

  TString mDocument;
  std::map<TString, std::vector<int32_t>> mIntArrays;
  std::map<TString, std::vector<float>> mFloatArrays;
  std::map<TString, std::vector<TString>> mNameArrays;
  std::map<TString, TDaeAccessor<float>> mFloatAccessors;
  std::map<TString, TDaeAccessor<int32_t>> mIntAccessors;
  std::map<TString, TDaeAccessor<TString>> mNameAccessors;
  TLastArray mLast;
  int64_t mPadLeft = kPadAllowance;
};
