/*
 * Turns Mesh messages into drawable geometry and back. Create narrows the indices to 16 bits, has
 * CheckGeometry test them, fills the vertex array the message's type calls for and registers the
 * finished mesh. A mesh made this way holds one of the two vertex arrays and leaves the other
 * null. Draw and Save tell the layout from which pointer is set, so no separate format field is
 * kept.
 */
#include "core/models/mesh.h"

#include <utility>

#include "core/base/log.h"
#include "core/models/modelitem.h"
#include "core/proto/mesh.pb.h"
#include "core/render/protoconvert.h"
#include "core/render/renderer.h"

// The address of the static is the id, so the value stored in it does not matter.
TClassId TMesh::ClassId() {
  static const char id = 0;
  return &id;
}

bool TMesh::IsKindOf(TClassId id) const {
  if (id == ClassId() || TAsset::IsKindOf(id)) return true;
  // Reached only when the mesh's own kinds do not match; without a wrapped asset the answer is
  // false.
  std::shared_ptr<TAsset> wrapped = GetWrappedAsset();
  return wrapped && wrapped->IsKindOf(id);
}

void TMesh::DrawIndexed(int primitiveType, const TVertex* vertices, const TLitVertex* litVertices, int vertexCount,
                        const uint16_t* indices, int indexCount) {
  if (!indices || indexCount <= 0) return;
  const TVertexSet set =
      vertices ? TVertexSet(vertices, vertexCount) : TVertexSet(litVertices, vertexCount, kVertexFormatLit);
  if (!set.GetVertices()) return;
  GetRenderer()->DrawIndexedVertices(primitiveType, set, indices, indexCount);
}

TMeshImpl::TMeshImpl(const TString& name, std::unique_ptr<TVertex[]> vertices, int vertexCount,
                     const std::vector<uint16_t>& indices, int primitiveType)
    : TMesh(name),
      mPrimitiveType(primitiveType),
      mVertices(std::move(vertices)),
      mIndices(indices),
      mVertexCount(vertexCount) {
  // Load only reports this state and builds nothing, so the constructor has to set it.
  SetLoadState(kAssetLoaded);
  // Reads the vertices, indices and count, so it runs after the initialisers have stored all
  // three.
  GenerateNormals();
}

TMeshImpl::TMeshImpl(const TString& name, std::unique_ptr<TLitVertex[]> vertices, int vertexCount,
                     const std::vector<uint16_t>& indices, int primitiveType)
    : TMesh(name),
      mPrimitiveType(primitiveType),
      mLitVertices(std::move(vertices)),
      mIndices(indices),
      mVertexCount(vertexCount) {
  SetLoadState(kAssetLoaded);
}

bool TMeshImpl::CheckGeometry(const TString& name, int vertexCount, const std::vector<uint16_t>& indices) {
  // 65536 vertices still pass, being reached by indices 0 to 65535; 65537 do not.
  if (vertexCount > kMaxVertices) {
    WriteLog("TMeshImpl : Mesh %s has %d vertices, more than 16-bit indices reach", name, vertexCount);
    return false;
  }
  for (size_t i = 0; i < indices.size(); ++i) {
    // With 4 vertices, index 3 passes and index 4 is refused.
    if (indices[i] >= vertexCount) {
      WriteLog("TMeshImpl : Mesh %s has index %d at %d, past its %d vertices", name, int(indices[i]), int(i),
               vertexCount);
      return false;
    }
  }
  return true;
}

std::shared_ptr<TMeshImpl> TMeshImpl::Create(const TString& baseName, const VxProtoBuf::Mesh& message) {
  const TString name(message.name());
  int32_t primitiveType;
  FromProto(message.primitive_type(), primitiveType);
  std::vector<uint16_t> indices;
  indices.reserve(message.indices_size());
  for (uint32_t index : message.indices()) indices.push_back(static_cast<uint16_t>(index));
  const int count = message.vertices_size();
  if (count == 0) return nullptr;

  std::shared_ptr<TMeshImpl> mesh;
  switch (message.vertex_type()) {
    case VxProtoBuf::VERTEX_POSITION_NORMAL_TEXCOORD: {
      if (!CheckGeometry(name, count, indices)) return nullptr;
      auto vertices = std::make_unique<TVertex[]>(count);
      for (int i = 0; i < count; ++i) FromProto(message.vertices(i), vertices[i]);
      mesh = std::make_shared<TMeshImpl>(name, std::move(vertices), count, indices, primitiveType);
      break;
    }
    case VxProtoBuf::VERTEX_POSITION_COLOR_TEXCOORD: {
      if (!CheckGeometry(name, count, indices)) return nullptr;
      auto vertices = std::make_unique<TLitVertex[]>(count);
      for (int i = 0; i < count; ++i) FromProto(message.vertices(i), vertices[i]);
      mesh = std::make_shared<TMeshImpl>(name, std::move(vertices), count, indices, primitiveType);
      break;
    }
    default:
      WriteLog("TMeshImpl : Attempt to create a mesh with unknown vertex type %d", int(message.vertex_type()));
      return nullptr;
  }
  // Registered last, so a refused message leaves no entry behind. BuildMeshList looks meshes up
  // under this name, so a file's meshes must be created before its models.
  RegisterModelItem(baseName, name, mesh);
  return mesh;
}

void TMeshImpl::Draw() {
  DrawIndexed(mPrimitiveType, mVertices.get(), mLitVertices.get(), mVertexCount, GetIndices(), GetIndexCount());
}

void TMeshImpl::Save(VxProtoBuf::Mesh& message) const {
  message.set_name(GetName().CStr(), GetName().ByteLength());
  VxProtoBuf::PrimitiveType primitive;
  message.set_primitive_type(ToProto(mPrimitiveType, primitive));
  for (uint16_t index : mIndices) message.add_indices(index);
  // Vertices are written as they stand, with the normals GenerateNormals filled in.
  for (int i = 0; i < mVertexCount; ++i) {
    if (mVertices)
      ToProto(mVertices[i], *message.add_vertices());
    else
      ToProto(mLitVertices[i], *message.add_vertices());
  }
  // Create picks the vertex layout from this type, so it has to match the array written above.
  message.set_vertex_type(mVertices ? VxProtoBuf::VERTEX_POSITION_NORMAL_TEXCOORD
                                    : VxProtoBuf::VERTEX_POSITION_COLOR_TEXCOORD);
}
