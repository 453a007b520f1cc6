#pragma once
// Small readers of Collada text and elements shared by the import passes:
// number and name lists, the component counts of accessor params, matrices,
// colours and shininess.
//
// Every list reader walks the text with an end pointer: numbers that are
// missing read as 0, and any white space separates (exporters write runs of
// blanks, tabs and line ends).
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

class TiXmlElement;

// A name token is cut to this many bytes.
constexpr size_t kDaeNameBytes = 31;

// The C library's decimal conversions of one token, as far as the number
// goes: a token without digits is 0; ints beyond 32 bits are clamped.
float ParseDaeFloat(std::string_view token);
int32_t ParseDaeInt(std::string_view token);
// A whole attribute as a 64-bit count; false when it is absent, not a
// number, or does not fit in 64 bits. Trailing text after the digits is
// ignored, as strtoll would.
bool ReadDaeCount(const char* text, int64_t& value);

// The first count numbers of the text, as floats; the array holds what the
// text held, at most count values (callers pad).
void ReadDaeFloatArrayText(std::vector<float>& array, std::string_view text, size_t count);
// Every integer of the text, appended after clearing the array.
void ReadDaeIntListText(std::vector<int32_t>& array, std::string_view text);
// Up to count names of the text, each cut to kDaeNameBytes; false when the
// text holds fewer than count (the names read stay; callers pad).
bool ReadDaeNameListText(std::vector<TString>& array, std::string_view text, size_t count);

// The number of components of an accessor param's type, after lower-casing
// it; 1 for a name the table does not know.
int ParseDaeParamType(std::string_view type);

// 16 numbers into a matrix, row by row; the 4th, 8th and 12th (the
// translation of a Collada matrix) scaled by unitScale.
TMat4 ParseDaeMatrix(std::string_view text, float unitScale);
template <class T>
struct TDaeAccessor;
// Why the accessor cannot give a matrix an element: fewer than 16 params,
// or a stride shorter than the 16 values of one (the elements would overlap
// and make more matrices than the array holds values for); null when it can.
const char* DaeMatrixFault(const TDaeAccessor<float>& accessor);
// How many matrices the accessor gives: its elements whose 16 values lie
// inside the array; 0 when it has a fault.
int64_t CountDaeMatrices(const TDaeAccessor<float>& accessor);
// Element i of the accessor from its params 0 to 15 row by row, the 4th,
// 8th and 12th scaled.
TMat4 ReadDaeMatrix(const TDaeAccessor<float>& accessor, int64_t element, float scale);
// Every matrix the accessor gives (CountDaeMatrices); false, and no
// matrices, when it has a fault.
bool ReadDaeMatrices(std::vector<TMat4>& matrices, const TDaeAccessor<float>& accessor, float scale);
// The <color> child's four numbers; zeros for what is absent.
TColor ReadDaeColor(const TiXmlElement* element);
// The <float> child's number; 0 when absent.
float ReadDaeShininess(const TiXmlElement* element);

// Element helpers: an attribute or the element's text, empty when absent.
std::string_view DaeAttribute(const TiXmlElement& element, const char* name);
std::string_view DaeText(const TiXmlElement* element);
// A reference ("#id", "source", "url", "target") without its first character.
TString DaeReference(std::string_view reference);
std::string_view DaeReferenceView(std::string_view reference);

// The effect pass's name tables: a sampler's <magfilter> (0 point, 1 linear)
// and <wrap_s>/<wrap_t> (0 clamp, 1 wrap, 2 mirror); unknown text gives 1.
int ParseDaeFilter(std::string_view text);
int ParseDaeWrapMode(std::string_view text);
