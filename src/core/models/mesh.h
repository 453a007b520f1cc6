#pragma once
// Meshes: pieces of 3D geometry as assets. TMesh is the mesh asset the
// models draw (plain or skinned); TMeshImpl is the plain mesh: a vertex array
// in one of the renderer's two 3D layouts (TVertex, lit by the lights, or
// TLitVertex with a colour of its own), 16-bit indices into it and a
// primitive type. Vertices stay in the renderer's layouts so that drawing
// hands pointers over; a mesh never changes once built.
//
// Meshes are built from the model files' Mesh message by Create, which
// registers them under the file's item name, and save themselves back into
// it. Draw hands the vertices to the renderer with whatever world matrix and
// effect the caller set.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/assets/asset.h"
#include "core/render/drawtypes.h"

namespace VxProtoBuf {
class Mesh;
}

class TMesh : public TAsset {
 public:
  static TClassId ClassId();

  explicit TMesh(const TString& name) : mName(name) {}

  TString GetClassName() const override { return "TMesh"; }
  // Its own kinds, else those of the asset it stands for.
  bool IsKindOf(TClassId id) const override;
  bool CheckKindOf(TClassId id) const override { return id == ClassId() || id == TAsset::ClassId(); }
  virtual std::shared_ptr<TAsset> GetWrappedAsset() const { return nullptr; }

  // One indexed draw of the vertices; a mesh without indices draws nothing.
  virtual void Draw() = 0;
  // The first index; null when the mesh has none (it then draws nothing).
  virtual const uint16_t* GetIndices() const = 0;
  virtual int GetIndexCount() const = 0;
  // The vertex array of the mesh's layout; null for the other layout.
  virtual const TVertex* GetVertices() const = 0;
  virtual const TLitVertex* GetLitVertices() const = 0;
  virtual int GetVertexCount() const = 0;
  // Fills the message with a plain mesh; other meshes write nothing.
  virtual void Save(VxProtoBuf::Mesh&) const {}

  // The name from the mesh's message, not the one it is registered under.
  const TString& GetName() const { return mName; }

 protected:
  // The array that is set (format 0 for TVertex, else 1), indexed.
  static void DrawIndexed(int primitiveType, const TVertex* vertices, const TLitVertex* litVertices, int vertexCount,
                          const uint16_t* indices, int indexCount);

 private:
  TString mName;
};

class TMeshImpl : public TMesh {
 public:
  // 16-bit indices reach this many vertices.
  static constexpr int kMaxVertices = 65536;

  // Takes the vertices, copies the indices, then gives every vertex whose
  // normal is (0, 0, 0) one from the triangles around it.
  TMeshImpl(const TString& name, std::unique_ptr<TVertex[]> vertices, int vertexCount,
            const std::vector<uint16_t>& indices, int primitiveType);
  // The same for lit vertices, whose normals are not used.
  TMeshImpl(const TString& name, std::unique_ptr<TLitVertex[]> vertices, int vertexCount,
            const std::vector<uint16_t>& indices, int primitiveType);

  // The mesh of a message, registered as baseName<name>; null without
  // vertices, and null with a log line for an unknown vertex type or for
  // indices the vertices cannot serve (CheckGeometry).
  static std::shared_ptr<TMeshImpl> Create(const TString& baseName, const VxProtoBuf::Mesh& message);
  // true when every index is below the vertex count and the count is at most
  // kMaxVertices; else false with a log line naming the mesh.
  static bool CheckGeometry(const TString& name, int vertexCount, const std::vector<uint16_t>& indices);

  bool Load() override { return GetLoadState() == kAssetLoaded; }
  void Draw() override;
  const uint16_t* GetIndices() const override { return mIndices.empty() ? nullptr : mIndices.data(); }
  int GetIndexCount() const override { return static_cast<int>(mIndices.size()); }
  const TVertex* GetVertices() const override { return mVertices.get(); }
  const TLitVertex* GetLitVertices() const override { return mLitVertices.get(); }
  int GetVertexCount() const override { return mVertexCount; }
  void Save(VxProtoBuf::Mesh& message) const override;

  // The engine's primitive code (TPrimitiveType).
  int GetPrimitiveType() const { return mPrimitiveType; }

 private:
  // Triangle lists, strips and fans only. Each face normal, weighted by the
  // face's area, is summed into the corners that had no normal, which are
  // then normalised; corners with a normal keep it.
  void GenerateNormals();

  int mPrimitiveType;
  std::unique_ptr<TVertex[]> mVertices;
  std::unique_ptr<TLitVertex[]> mLitVertices;
  std::vector<uint16_t> mIndices;
  int mVertexCount;
};
