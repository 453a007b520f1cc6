/*
 * Stores the value arrays of a document's sources by id, and the accessors that read them by
 * element and parameter. An array has to be read before the accessor that refers to it: ReadArray
 * files its values and notes them in mLast, then ReadAccessor resolves the reference to floats,
 * ints or names and files an accessor under the source's id. Accessors point to the stored arrays,
 * so those must stay in place while accessors are in use. Reads outside an array give a default
 * value, and short lists are padded from one shared allowance, mPadLeft.
 */
#include "collada/daesourcestore.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>
#include <type_traits>

#include "collada/daereaders.h"
#include "core/base/log.h"

namespace {

// A 32-bit field of an accessor: absent or not a number is 0, a negative
// value stays negative (the accessor is refused), a huge one is clamped.
int32_t ReadField(const TiXmlElement& element, const char* name) {
  int64_t value = 0;
  if (!ReadDaeCount(element.Attribute(name), value)) return 0;
  // Narrowing a large negative value to 32 bits could lose its sign, so they all become -1.
  if (value < 0) return -1;
  return value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(value);
}

// One static value per type, so that Get can return a reference that stays valid after the call.
template <class T>
const T& DefaultValue() {
  static const T value{};
  return value;
}

// By a view: the maps compare views, so finding makes no string.
template <class Map>
auto FindIn(const Map& map, std::string_view id) -> const typename Map::mapped_type* {
  const auto found = map.find(id);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

// ---- accessors
// -------------------------------------------------------------------

template <class T>
TDaeAccessor<T>::TDaeAccessor(const TiXmlElement& accessor, const std::vector<T>* values) : array(values) {
  count = ReadField(accessor, "count");
  stride = ReadField(accessor, "stride");
  offset = ReadField(accessor, "offset");
  if (stride == 0) stride = 1;
  // Without elements the array is dropped, so Find returns null even when the array holds values.
  if (count == 0) {
    array = nullptr;
    return;
  }
  if (!array || array->empty()) return;
  uint32_t running = 0;
  for (const TiXmlElement* param = accessor.FirstChildElement("param"); param;
       param = param->NextSiblingElement("param")) {
    // A param without a name is skipped but still takes up its components: with three params of
    // one component each and the middle one unnamed, positions becomes 0 and 2.
    const int components = ParseDaeParamType(DaeAttribute(*param, "type"));
    if (!DaeAttribute(*param, "name").empty())
      for (int c = 0; c < components; ++c) positions.push_back(running + uint32_t(c));
    running += uint32_t(components);
  }
}

template <class T>
const T* TDaeAccessor<T>::Find(int64_t element, size_t param) const {
  if (!array || element < 0 || param >= positions.size()) return nullptr;
  // Widened to 64 bits, so that 32-bit strides and indices cannot overflow. With stride 3, offset
  // 1 and position 2, element 4 lies at 4 * 3 + 2 + 1 = 15. The result is checked against the
  // array's size, not against count.
  const int64_t at = element * int64_t(stride) + int64_t(positions[param]) + int64_t(offset);
  if (at < 0 || at >= int64_t(array->size())) return nullptr;
  return &(*array)[size_t(at)];
}

template <class T>
int64_t TDaeAccessor<T>::HeldElements(uint32_t position) const {
  if (!array || count <= 0 || stride <= 0) return 0;
  const int64_t first = int64_t(offset) + int64_t(position);
  const int64_t size = int64_t(array->size());
  if (first >= size) return 0;
  // Counts the elements whose value at this position lies inside the array, up to count. With 10
  // values, stride 3, offset 0 and position 2, first is 2 and (10 - 1 - 2) / 3 + 1 = 3: the values
  // at 2, 5 and 8.
  return std::min<int64_t>(count, (size - 1 - first) / stride + 1);
}

template <class T>
const T& TDaeAccessor<T>::Get(int64_t element, size_t param) const {
  const T* value = Find(element, param);
  return value ? *value : DefaultValue<T>();
}

template struct TDaeAccessor<float>;
template struct TDaeAccessor<int32_t>;
template struct TDaeAccessor<TString>;

// ---- lookups
// ---------------------------------------------------------------------

const std::vector<float>* TDaeSourceStore::FindFloatArray(std::string_view id) const { return FindIn(mFloatArrays, id); }
const std::vector<int32_t>* TDaeSourceStore::FindIntArray(std::string_view id) const { return FindIn(mIntArrays, id); }
const std::vector<TString>* TDaeSourceStore::FindNameArray(std::string_view id) const {
  return FindIn(mNameArrays, id);
}
const TDaeAccessor<float>* TDaeSourceStore::FindFloatAccessor(std::string_view id) const {
  return FindIn(mFloatAccessors, id);
}
const TDaeAccessor<TString>* TDaeSourceStore::FindNameAccessor(std::string_view id) const {
  return FindIn(mNameAccessors, id);
}

void TDaeSourceStore::Warn(const TString& text) const {
  WriteLog("Warning: Collada File %s: %s", mDocument, text);
}

// ---- arrays
// ----------------------------------------------------------------------

template <class T>
bool TDaeSourceStore::FitToCount(std::vector<T>& list, int64_t count, const char* what) {
  // False means only that the count is out of range; the list is then left untouched.
  if (count < 0 || count > std::numeric_limits<int32_t>::max()) return false;
  const size_t wanted = size_t(count);
  if (wanted <= list.size()) {
    list.resize(wanted);
    return true;
  }
  const int64_t missing = count - int64_t(list.size());
  // Padding stops at what is left for the whole store. With 4 values, a count of 10 and 3 left,
  // the list grows to 7, mPadLeft drops to 0 and a warning is logged. The result is still true, so
  // callers cannot take the list's size to be count.
  const int64_t granted = missing < mPadLeft ? missing : mPadLeft;
  mPadLeft -= granted;
  list.resize(list.size() + size_t(granted));
  if (granted < missing)
    Warn(TString::Format("%s holds %zu of its %lld values; the rest read as 0", what, list.size(), (long long)count));
  return true;
}

template bool TDaeSourceStore::FitToCount(std::vector<int32_t>&, int64_t, const char*);
template bool TDaeSourceStore::FitToCount(std::vector<float>&, int64_t, const char*);
template bool TDaeSourceStore::FitToCount(std::vector<TString>&, int64_t, const char*);

template <class T>
bool TDaeSourceStore::ReadArray(const TiXmlElement& element, TDaeIdMap<std::vector<T>>& arrays,
                                const std::vector<T>*& last) {
  const TString id(DaeAttribute(element, "id"));
  // Clears all three pointers, so that only the one assigned through last is set afterwards;
  // ReadAccessor relies on this.
  mLast = TLastArray();
  mLast.id = id;
  const auto [at, added] = arrays.try_emplace(id);
  last = &at->second;
  // The first array of an id wins. Its entry exists before the count is checked, so a refused
  // array stays known as empty and is not reported again.
  if (!added) return true;
  std::vector<T>& array = at->second;
  int64_t count = 0;
  ReadDaeCount(element.Attribute("count"), count);  // absent or not a number: 0
  if (count < 0 || count > std::numeric_limits<int32_t>::max()) {
    Warn(TString::Format("<%s id=\"%s\"> has the count %lld; it is read as empty", element.Value(), id.CStr(),
                         (long long)count));
    return false;
  }
  const std::string_view text = DaeText(&element);
  bool complete = true;
  if constexpr (std::is_same_v<T, float>)
    ReadDaeFloatArrayText(array, text, size_t(count));
  else if constexpr (std::is_same_v<T, int32_t>)
    ReadDaeIntListText(array, text);
  else
    complete = ReadDaeNameListText(array, text, size_t(count));
  // The integer reader is given no count, so surplus integers are cut here. The count was checked
  // above, so this cannot return false.
  FitToCount(array, count, element.Value());
  return complete;
}

bool TDaeSourceStore::ReadFloatArray(const TiXmlElement& element) {
  return ReadArray(element, mFloatArrays, mLast.floats);
}

bool TDaeSourceStore::ReadIntArray(const TiXmlElement& element) { return ReadArray(element, mIntArrays, mLast.ints); }

bool TDaeSourceStore::ReadNameArray(const TiXmlElement& element) {
  return ReadArray(element, mNameArrays, mLast.names);
}

// ---- accessor
// --------------------------------------------------------------------

template <class T>
void TDaeSourceStore::StoreAccessor(const TiXmlElement& accessor, const TString& sourceId,
                                    const std::vector<T>* array, TDaeIdMap<TDaeAccessor<T>>& accessors) {
  accessors.emplace(sourceId, TDaeAccessor<T>(accessor, array));
}

bool TDaeSourceStore::ReadAccessor(const TiXmlElement& source) {
  const TString id(DaeAttribute(source, "id"));
  // An id is taken across all three types: a later source with the same id keeps the first
  // accessor and counts as success.
  if (mFloatAccessors.count(id) || mIntAccessors.count(id) || mNameAccessors.count(id)) return true;
  const TiXmlElement* technique = source.FirstChildElement("technique_common");
  const TiXmlElement* accessor = technique ? technique->FirstChildElement("accessor") : nullptr;
  if (!accessor) return true;

  // Checked before anything is stored, whatever the array's type.
  const TDaeAccessor<float> probe(*accessor, nullptr);
  if (probe.IsNegative()) {
    Warn(TString::Format("the accessor of <source id=\"%s\"> has a negative count, stride or offset; it is left out",
                         id.CStr()));
    return false;
  }

  const std::string_view arrayId = DaeReferenceView(DaeAttribute(*accessor, "source"));
  const std::vector<float>* floats = FindFloatArray(arrayId);
  const std::vector<int32_t>* ints = floats ? nullptr : FindIntArray(arrayId);
  const std::vector<TString>* names = floats || ints ? nullptr : FindNameArray(arrayId);
  if (!floats && !ints && !names) {
    // An accessor naming its own source means the array the source just read.
    if (arrayId != id.View()) return false;
    // Exactly one pointer is set once an array has been read, and none before that. The two null
    // ones are copied along, so the branches below choose the type.
    const int set = (mLast.floats != nullptr) + (mLast.ints != nullptr) + (mLast.names != nullptr);
    if (set != 1) return false;
    floats = mLast.floats;
    ints = mLast.ints;
    names = mLast.names;
  }
  if (floats)
    StoreAccessor(*accessor, id, floats, mFloatAccessors);
  else if (ints)
    StoreAccessor(*accessor, id, ints, mIntAccessors);
  else
    StoreAccessor(*accessor, id, names, mNameAccessors);
  return true;
}
