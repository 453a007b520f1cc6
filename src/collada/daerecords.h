#pragma once
// What the Collada import keeps between its passes, besides the source
// store: a primitive's inputs, the welding key, the mesh entries that travel
// from geometries and controllers to nodes and scenes, effect samplers and
// the influences of a skinned vertex.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "collada/daesourcestore.h"
#include "core/base/tstring.h"

class TMesh;
class TTexture;

// One <input> of a primitive element: its float accessor (null: the input is
// absent) and its place in each index tuple.
struct TDaeInput {
  const TDaeAccessor<float>* accessor = nullptr;
  int32_t offset = 0;
};

// The welding key: position, normal-or-colour and texture indices of one
// tuple, the smallest int for an input the element lacks. Ordered
// lexicographically.
struct TDaeVertexKey {
  static constexpr int32_t kAbsent = std::numeric_limits<int32_t>::min();
  int32_t position = kAbsent;
  int32_t normal = kAbsent;
  int32_t texture = kAbsent;
  bool operator<(const TDaeVertexKey& other) const {
    if (position != other.position) return position < other.position;
    if (normal != other.normal) return normal < other.normal;
    return texture < other.texture;
  }
  bool operator==(const TDaeVertexKey& other) const {
    return position == other.position && normal == other.normal && texture == other.texture;
  }
};

// One built mesh on its way from a geometry or controller to the nodes that
// instance it: the material symbol (then the bound material's id), the
// skeleton root of a controller instance and the instancing node.
struct TDaeMeshEntry {
  TDaeMeshEntry(std::shared_ptr<TMesh> built, const TString& symbol) : mesh(std::move(built)), material(symbol) {}
  std::shared_ptr<TMesh> mesh;
  TString material;
  TString skeleton;
  TString node;
};

// A <newparam><sampler2D> of an effect: its image's texture, the filter
// (0 point, 1 linear) and the wrap modes (0 clamp, 1 wrap, 2 mirror).
struct TDaeSampler {
  std::shared_ptr<TTexture> texture;
  int32_t filter = 1;
  int32_t wrapS = 1;
  int32_t wrapT = 1;
};

// One influence of a skinned vertex; the bind shape's index -1 is 0xFFFF.
// Sorted before-first: the larger weight, then the larger joint.
struct TDaeJointWeight {
  float weight = 0;
  uint16_t joint = 0xFFFF;
  // A weight that is not a number sorts last, so the order stays total.
  bool operator<(const TDaeJointWeight& other) const {
    const float a = std::isnan(weight) ? -INFINITY : weight, b = std::isnan(other.weight) ? -INFINITY : other.weight;
    if (a != b) return a > b;
    return joint > other.joint;
  }
};
