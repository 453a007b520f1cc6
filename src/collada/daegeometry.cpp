// The geometry pass: every primitive element of every <geometry><mesh>
// becomes a TMeshImpl of its own, welded on its (position, normal or
// colour, texture) index triples, with 16-bit indices.
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "collada/daeimporter.h"
#include "collada/daereaders.h"
#include "core/assets/assetmanager.h"
#include "core/models/mesh.h"
#include "core/render/drawtypes.h"

namespace {

// Texture-coordinate sets beyond this are refused.
constexpr int kMaxTextureSets = 8;

// The welding map: open addressing over a power-of-two table sized once
// for the most vertices an element may make, so no vertex allocates.
class TWeldTable {
 public:
  // Each tuple adds at most one key, and the build stops at the first key past kMaxVertices, so
  // the table holds at most that limit plus one. Doubling until the size is at least twice this
  // number leaves half the slots free, which is what lets the endless probe loop in Find come to
  // an end. 100 tuples, for example, give 256 slots.
  explicit TWeldTable(size_t tuples) {
    const size_t most = std::min(tuples, size_t(TDaeImporter::kMaxVertices) + 1);
    size_t size = 16;
    while (size < 2 * most) size <<= 1;
    mSlots.resize(size);
    mMask = size - 1;
  }
  // The key's vertex; next when the key is new (added is then set).
  uint32_t Find(const TDaeVertexKey& key, uint32_t next, bool& added) {
    // Each index goes through uint32_t so that a negative one is not sign-extended over the bits
    // already mixed in.
    uint64_t h = uint32_t(key.position);
    h = h * 0x9E3779B97F4A7C15ull ^ uint32_t(key.normal);
    h = h * 0x9E3779B97F4A7C15ull ^ uint32_t(key.texture);
    h *= 0x9E3779B97F4A7C15ull;
    // The slot comes from the upper half of the hash, because the low bits of a product depend
    // only on the low bits of its factors. The mask works as a modulus since the size is a power
    // of two, and it wraps the linear probe at the end of the table.
    for (size_t at = size_t(h >> 32) & mMask;; at = (at + 1) & mMask) {
      Slot& slot = mSlots[at];
      // Keys are not removed, so a free slot on the probe path proves that the key is new. It is
      // stored there, where the next search for it will pass.
      if (slot.vertex == kFree) {
        slot.key = key;
        slot.vertex = next;
        added = true;
        return next;
      }
      if (slot.key == key) {
        added = false;
        return slot.vertex;
      }
    }
  }

 private:
  // Marks an empty slot. Vertex numbers stay at or below kMaxVertices, so no real one can equal
  // it.
  static constexpr uint32_t kFree = 0xFFFFFFFFu;
  struct Slot {
    TDaeVertexKey key;
    uint32_t vertex = kFree;
  };
  std::vector<Slot> mSlots;
  size_t mMask = 0;
};

// NaN is tested first because std::clamp compares with < only and would hand a NaN straight back.
float Channel(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

const char* KindName(int primitiveType) {
  switch (primitiveType) {
    case kLineList: return "lines";
    case kLineStrip: return "linestrip";
    case kTriangleStrip: return "tristrips";
    case kTriangleFan: return "trifans";
    default: return "triangles";
  }
}

}  // namespace

// What one primitive element is read into.
struct TDaeImporter::TPrimitive {
  TString material;
  TDaeInput position;
  // Sets the element skips stay as entries without an accessor, which BuildVertices passes over.
  std::vector<TDaeInput> textures;  // by set number
  TDaeInput normal;
  TDaeInput color;
  // The stride of the index list: one corner takes this many consecutive entries of indices.
  int inputCount = 0;
  std::vector<int32_t> indices;
  int type = kTriangleList;
};

bool TDaeImporter::ReadGeometries() {
  const TiXmlElement* library = mRoot ? mRoot->FirstChildElement("library_geometries") : nullptr;
  if (!library) return true;
  // Here and in the two methods below, the read stands to the left of && ok, so an earlier failure
  // lowers the result but does not keep the remaining elements from being read.
  bool ok = true;
  for (const TiXmlElement* geometry = library->FirstChildElement("geometry"); geometry;
       geometry = geometry->NextSiblingElement("geometry"))
    ok = ReadMesh(*geometry) && ok;
  return ok;
}

bool TDaeImporter::ReadMesh(const TiXmlElement& geometry) {
  const TString id(DaeAttribute(geometry, "id"));
  bool ok = true;
  for (const TiXmlElement* mesh = geometry.FirstChildElement("mesh"); mesh; mesh = mesh->NextSiblingElement("mesh"))
    ok = ReadPrimitives(id, *mesh) && ok;
  return ok;
}

bool TDaeImporter::ReadPrimitives(const TString& geometryId, const TiXmlElement& mesh) {
  bool ok = true;
  for (const TiXmlElement* source = mesh.FirstChildElement("source"); source;
       source = source->NextSiblingElement("source"))
    ok = ReadSource(*source) && ok;
  // Looked up only after all sources are in the store, since the lookup goes by source id. All
  // primitive elements of this mesh share the result.
  const TDaeAccessor<float>* positions = FindPositionAccessor(mesh);
  // This order, not the document's, decides the order in which meshes are built: a <lines> that
  // stands before a <triangles> is still built after it. Entries in mGeometryMeshes and the
  // numbering of registration names follow from that.
  static const std::pair<const char*, int> kKinds[] = {
      {"triangles", kTriangleList}, {"trifans", kTriangleFan}, {"tristrips", kTriangleStrip},
      {"lines", kLineList},         {"linestrip", kLineStrip}};
  for (const auto& [name, type] : kKinds)
    for (const TiXmlElement* element = mesh.FirstChildElement(name); element;
         element = element->NextSiblingElement(name))
      ok = ReadPrimitiveInputs(geometryId, positions, *element, type) && ok;
  return ok;
}

bool TDaeImporter::ReadPrimitiveInputs(const TString& geometryId, const TDaeAccessor<float>* positions,
                                       const TiXmlElement& element, int primitiveType) {
  // Once the allowance is overrun, the remaining elements end here without being parsed.
  if (mRefused) return false;
  const char* kind = KindName(primitiveType);
  TPrimitive primitive;
  primitive.type = primitiveType;
  primitive.material = TString(DaeAttribute(element, "material"));
  // The accessor is the one found through <vertices>; a VERTEX input below contributes only its
  // offset.
  primitive.position.accessor = positions;
  // Every <input> takes its place in the tuple, used or not.
  for (const TiXmlElement* input = element.FirstChildElement("input"); input; input = input->NextSiblingElement("input"))
    ++primitive.inputCount;

  // A second walk is needed because the offset check compares with the final inputCount, which the
  // first walk has just settled.
  for (const TiXmlElement* input = element.FirstChildElement("input"); input;
       input = input->NextSiblingElement("input")) {
    const std::string_view semantic = DaeAttribute(*input, "semantic");
    int64_t offset = 0, set = 0;
    ReadDaeCount(input->Attribute("offset"), offset);
    ReadDaeCount(input->Attribute("set"), set);
    if (semantic != "VERTEX" && semantic != "TEXCOORD" && semantic != "NORMAL" && semantic != "COLOR") continue;
    // An offset outside the tuple would read outside the index list. Without
    // its positions an element has nothing to draw: it goes with them.
    if (offset < 0 || offset >= primitive.inputCount) {
      const bool positionsOut = semantic == "VERTEX";
      Warn(TString::Format("<%s> of \"%s\": the %.*s input's offset %lld lies outside its %d inputs; %s", kind,
                           geometryId.CStr(), int(semantic.size()), semantic.data(), (long long)offset,
                           primitive.inputCount, positionsOut ? "the element is left out" : "it is left out"));
      if (positionsOut) return false;
      continue;
    }
    const TDaeInput read{semantic == "VERTEX" ? positions : FindInputAccessor(*input), int32_t(offset)};
    if (semantic == "VERTEX") {
      primitive.position.offset = read.offset;
    } else if (semantic == "TEXCOORD") {
      // The check must come before the resize below, or a huge set number in the document would
      // ask for a vector of that length.
      if (set < 0 || set >= kMaxTextureSets) {
        Warn(TString::Format("<%s> of \"%s\": texture coordinate set %lld is not 0 to %d; it is left out", kind,
                             geometryId.CStr(), (long long)set, kMaxTextureSets - 1));
        continue;
      }
      // Sets may arrive in any order or with gaps: set 2 on its own grows the vector to three
      // entries, the first two without an accessor.
      if (primitive.textures.size() < size_t(set) + 1) primitive.textures.resize(size_t(set) + 1);
      primitive.textures[size_t(set)] = read;
    } else if (set <= 0) {
      (semantic == "NORMAL" ? primitive.normal : primitive.color) = read;
    }
  }

  int64_t count = 0;
  ReadDaeCount(element.Attribute("count"), count);
  const int64_t k = primitive.inputCount;
  int64_t corners = 0;
  // Multiplying only a count within 32 bits keeps the corner count small enough for 64-bit
  // arithmetic. Two triangles with three inputs give 6 corners and a length of 18.
  if (count >= 0 && count <= INT32_MAX) {
    switch (primitiveType) {
      case kTriangleList: corners = 3 * count; break;
      case kLineList: corners = 2 * count; break;
      // A strip or fan spends two corners before its first triangle and one on each triangle, so 4
      // triangles take 6 corners. The line strip in the default case spends one extra, so 4
      // segments take 5.
      case kTriangleStrip:
      case kTriangleFan: corners = count + 2; break;
      default: corners = count + 1; break;
    }
  }
  const int64_t length = corners * k;
  // The count is tested again because one out of range skipped the switch and left corners, and
  // with it length, at 0.
  if (count < 0 || count > INT32_MAX || length > INT32_MAX) {
    Warn(TString::Format("<%s count=\"%lld\"> of \"%s\" cannot be read; it is left out", kind, (long long)count,
                         geometryId.CStr()));
    return false;
  }
  ReadDaeIntListText(primitive.indices, DaeText(element.FirstChildElement("p")));
  mSources.FitToCount(primitive.indices, length, "<p>");
  if (primitive.indices.empty()) return false;
  return BuildMesh(geometryId, primitive);
}

// Walks the index tuples once. A tuple not met before becomes a vertex, a repeated one only
// another index to the vertex it made, so two triangles sharing an edge with equal tuples turn 6
// corners into 4 vertices.
template <class Vertex>
void TDaeImporter::BuildVertices(const TPrimitive& primitive, std::vector<uint16_t>& indices,
                                 std::vector<Vertex>& vertices, TDaePositionRemap& remap, bool& tooMany) const {
  constexpr bool kLit = std::is_same_v<Vertex, TLitVertex>;
  // A vertex holds one texture coordinate pair, so the lowest set that has an accessor is used and
  // the others are ignored.
  const TDaeInput* texture = nullptr;
  for (const TDaeInput& input : primitive.textures)
    if (input.accessor) {
      texture = &input;
      break;
    }
  const TDaeInput& position = primitive.position;
  // For lit vertices the colour takes the place of the normal, so key.normal below holds a colour
  // index in that case.
  const TDaeInput& second = kLit ? primitive.color : primitive.normal;
  const size_t k = size_t(primitive.inputCount), n = primitive.indices.size();
  const int32_t* index = primitive.indices.data();
  // An input without an accessor yields the same kAbsent at each corner, so its indices in the
  // document do not split vertices that otherwise agree.
  auto indexOf = [&](const TDaeInput* input, size_t base) {
    return input && input->accessor ? index[base + size_t(input->offset)] : TDaeVertexKey::kAbsent;
  };

  TWeldTable welded(k ? n / k : 0);
  indices.reserve(k ? n / k : 0);
  // A tail shorter than one tuple is dropped: 20 indices with 3 inputs make 6 corners and leave 2
  // unused. The test on k also keeps an element without inputs from looping forever.
  for (size_t base = 0; k > 0 && base + k <= n; base += k) {
    const TDaeVertexKey key{indexOf(&position, base), indexOf(&second, base), indexOf(texture, base)};
    bool added = false;
    const uint32_t vertexNumber = welded.Find(key, uint32_t(vertices.size()), added);
    if (added) {
      // Reached by the 65537th distinct tuple, so the numbers in use run from 0 to 65535 and the
      // cast to uint16_t below loses nothing. The outputs are left half filled, and BuildMesh
      // discards them when tooMany is set.
      if (vertices.size() >= size_t(kMaxVertices)) {
        tooMany = true;
        return;
      }
      // One position can make several vertices, for instance at a hard edge where its normals
      // differ, so the remap is fed once per new vertex and not once per position.
      remap.Add(key.position, vertexNumber);
      Vertex vertex;
      if (const TDaeAccessor<float>* values = position.accessor)
        vertex.position = TVec3(values->Get(key.position, 0), values->Get(key.position, 1),
                                values->Get(key.position, 2)) * mUnitScale;
      if (const TDaeAccessor<float>* values = second.accessor) {
        if constexpr (kLit) {
          // Without a fourth component the colour is opaque.
          const float alpha = values->positions.size() >= 4 ? values->Get(key.normal, 3) : 1.0f;
          vertex.color = TColor32(TColor(Channel(values->Get(key.normal, 0)), Channel(values->Get(key.normal, 1)),
                                         Channel(values->Get(key.normal, 2)), Channel(alpha)));
        } else {
          vertex.normal = TVec3(values->Get(key.normal, 0), values->Get(key.normal, 1), values->Get(key.normal, 2));
        }
      }
      if (texture) {
        const TDaeAccessor<float>& values = *texture->accessor;
        vertex.u = values.Get(key.texture, 0);
        // The second coordinate is flipped, so 0.25 in the document becomes 0.75. Find is used in
        // place of Get to tell a missing component, which gives 0, from a stored one.
        const float* t = values.Find(key.texture, 1);
        vertex.v = t ? 1.0f - *t : 0.0f;
      }
      vertices.push_back(vertex);
    }
    indices.push_back(uint16_t(vertexNumber));
  }
}

// For the id "wall", k = 0 gives "wall", k = 2 gives "wall__", and k = 9 gives "wall", eight
// underscores and "9".
TString TDaeImporter::RegistrationName(const TString& id, size_t k) {
  if (k == 0) return id;
  std::string name(id.View());
  name.append(std::min(k, kUnderscoreNames), '_');
  // Past the plain forms a number keeps the name short and its own.
  if (k > kUnderscoreNames) name += std::to_string(k);
  return TString(name);
}

bool TDaeImporter::RegisterUnderFreeName(const TString& id, const std::shared_ptr<TMesh>& mesh) {
  TAssetManager* manager = GetAssetManager();
  // Without an asset manager there is nothing to register with, and the mesh still counts as
  // built.
  if (!manager) return true;
  // The search goes on from the names this import already knows are taken,
  // so a document of many elements under one id never starts over. The
  // name stays in the registry, and the container registers the mesh again
  // under its base name.
  size_t& taken = mNameSuffixes[id];
  for (;; ++taken) {
    const TString name = RegistrationName(id, taken);
    if (manager->FindAsset(name)) continue;
    // Paid before registering, so a refusal leaves no new name in the registry. The base name and
    // the id are charged along with the name.
    if (!Spend(int64_t(name.ByteLength() + mBaseName.ByteLength() + id.ByteLength()))) return false;
    manager->RegisterAsset(name, mesh, false);
    ++taken;
    return true;
  }
}

bool TDaeImporter::BuildMesh(const TString& geometryId, const TPrimitive& primitive) {
  // Normals win: an element with both normals and colours is built from TVertex, and its colours
  // are dropped.
  const bool lit = primitive.color.accessor && !primitive.normal.accessor;
  std::vector<uint16_t> indices;
  TDaePositionRemap remap;
  bool tooMany = false;
  std::shared_ptr<TMeshImpl> mesh;
  // Generic over the vertex type, so both branches below share one body. It leaves mesh null on
  // too many vertices and on none at all, which is why tooMany is tested first afterwards.
  auto make = [&](auto& vertices) {
    using Vertex = typename std::remove_reference_t<decltype(vertices)>::value_type;
    BuildVertices(primitive, indices, vertices, remap, tooMany);
    if (tooMany || vertices.empty()) return;
    // The mesh takes ownership of a plain array of exactly the final size, so the vertices are
    // copied out of the growing vector.
    std::unique_ptr<Vertex[]> array(new Vertex[vertices.size()]);
    std::copy(vertices.begin(), vertices.end(), array.get());
    mesh = std::make_shared<TMeshImpl>(geometryId, std::move(array), int(vertices.size()), indices, primitive.type);
  };
  if (lit) {
    std::vector<TLitVertex> vertices;
    make(vertices);
  } else {
    std::vector<TVertex> vertices;
    make(vertices);
  }
  if (tooMany) {
    Warn(TString::Format("<%s> of \"%s\" welds into more than %d vertices, more than 16-bit indices reach; it is "
                         "left out",
                         KindName(primitive.type), geometryId.CStr(), kMaxVertices));
    return false;
  }
  if (!mesh) {
    Warn(TString::Format("<%s> of \"%s\" holds no complete index tuple; it is left out", KindName(primitive.type),
                         geometryId.CStr()));
    return false;
  }
  // Must come before the remap is stored, because its Find does a binary search over sorted pairs.
  remap.Finish();
  mVertexRemaps[mesh] = std::move(remap);

  // The mesh keeps the geometry's id as its name.
  if (!RegisterUnderFreeName(geometryId, mesh)) return false;
  mGeometryMeshes[geometryId].emplace_back(mesh, primitive.material);
  mMeshes.PushBack(mesh);
  return true;
}
