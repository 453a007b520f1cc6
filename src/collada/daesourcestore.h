#pragma once
// The arrays and accessors of every <source> an import has read, across its
// geometries, controllers and animations. An id once read stays: a second
// array or accessor of a known id is not read again, and its users share
// the first. Arrays never move while the store lives (map nodes stay put),
// so accessors point into them.
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/base/tstring.h"

class TiXmlElement;

// Ids compare exactly, byte by byte (no collation); lookups take views, so
// finding an id makes no string.
struct TDaeIdLess {
  using is_transparent = void;
  bool operator()(const TString& a, const TString& b) const { return a.View() < b.View(); }
  bool operator()(const TString& a, std::string_view b) const { return a.View() < b; }
  bool operator()(std::string_view a, const TString& b) const { return a < b.View(); }
  bool operator()(const TString& a, const char* b) const { return a.View() < std::string_view(b); }
  bool operator()(const char* a, const TString& b) const { return std::string_view(a) < b.View(); }
};
template <class Value>
using TDaeIdMap = std::map<TString, Value, TDaeIdLess>;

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
  // The elements, at most count, whose value at the position (within one
  // element) lies inside the array: as many as a reader of whole elements
  // may make, whatever the count says.
  int64_t HeldElements(uint32_t position) const;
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

  const std::vector<float>* FindFloatArray(std::string_view id) const;
  const std::vector<int32_t>* FindIntArray(std::string_view id) const;
  const std::vector<TString>* FindNameArray(std::string_view id) const;
  const TDaeAccessor<float>* FindFloatAccessor(std::string_view id) const;
  const TDaeAccessor<TString>* FindNameAccessor(std::string_view id) const;
  bool HasIntAccessor(std::string_view id) const { return mIntAccessors.find(id) != mIntAccessors.end(); }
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
  bool ReadArray(const TiXmlElement& element, TDaeIdMap<std::vector<T>>& arrays,
                 const std::vector<T>*& last);
  template <class T>
  void StoreAccessor(const TiXmlElement& accessor, const TString& sourceId, const std::vector<T>* array,
                     TDaeIdMap<TDaeAccessor<T>>& accessors);

  TString mDocument;
  TDaeIdMap<std::vector<int32_t>> mIntArrays;
  TDaeIdMap<std::vector<float>> mFloatArrays;
  TDaeIdMap<std::vector<TString>> mNameArrays;
  TDaeIdMap<TDaeAccessor<float>> mFloatAccessors;
  TDaeIdMap<TDaeAccessor<int32_t>> mIntAccessors;
  TDaeIdMap<TDaeAccessor<TString>> mNameAccessors;
  TLastArray mLast;
  int64_t mPadLeft = kPadAllowance;
};
