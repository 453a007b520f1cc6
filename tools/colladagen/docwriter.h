#pragma once
// Text pieces the generated documents share: formatted appends, float
// sources with their accessors, the document's head and the shared inputs.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace colladagen {

inline const char* const kHeader =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
    "  <asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n";

template <class... Values>
void Append(std::string& out, const char* format, Values... values) {
  const int n = std::snprintf(nullptr, 0, format, values...);
  if (n <= 0) return;
  const size_t at = out.size();
  out.resize(at + size_t(n) + 1);
  std::snprintf(out.data() + at, size_t(n) + 1, format, values...);
  out.resize(at + size_t(n));
}

// The values blank-separated, as %g.
void AppendFloats(std::string& out, const std::vector<float>& values);

// A float <source> "id" over "id-array": values.size() / params elements,
// each of the named float params.
void AppendSource(std::string& out, const std::string& id, const std::vector<float>& values,
                  std::initializer_list<const char*> params);

// <vertices id="id-vertices"> over the source "id-positions".
void AppendVertices(std::string& out, const std::string& id);

// The VERTEX, NORMAL and TEXCOORD inputs of a primitive element at offsets
// 0, 1 and 2, over "id-vertices", "id-normals" and "id-uvs".
void AppendInputs(std::string& out, const std::string& id);

}  // namespace colladagen
