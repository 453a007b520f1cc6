#pragma once
// What the model, camera and model file tests share: a fresh file layer with
// an asset manager (and its loader thread) that makes containers, model files
// put in the game's data, and a renderer on a back end that records where
// every drawn vertex lands in the world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/files/filelayerfixture.h"
#include "core/models/containerfile.h"
#include "core/render/renderfakes.h"
#include "support/p3dwriter.h"

// One draw as the device got it: each index's vertex taken through the world
// matrix of that moment (the batcher may join meshes; the points keep their
// order).
struct DrawnVertices {
  int type;
  int format;
  TMat4 world;
  std::vector<TVec3> points;
};

class WorldRecordingBackend : public renderfakes::FakeBackend {
 public:
  void DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int count) override {
    FakeBackend::DrawIndexedVertices(type, set, indices, count);
    DrawnVertices drawn{type, set.GetFormat(), GetTransform(kTransformWorld), {}};
    const auto* bytes = static_cast<const uint8_t*>(set.GetVertices());
    const int stride = VertexStride(set.GetFormat());
    for (int i = 0; i < count; ++i) {
      TVec3 position;
      std::memcpy(&position, bytes + size_t(indices[i]) * stride, sizeof position);
      drawn.points.push_back(position * drawn.world);
    }
    drawn3d.push_back(std::move(drawn));
  }

  // Every point drawn so far, in order.
  std::vector<TVec3> Points() const {
    std::vector<TVec3> points;
    for (const DrawnVertices& drawn : drawn3d) points.insert(points.end(), drawn.points.begin(), drawn.points.end());
    return points;
  }

  std::vector<DrawnVertices> drawn3d;
};

class ModelFileTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    manager = std::make_unique<TAssetManager>();
    RegisterContainerAssetKinds();
    mFake = std::make_unique<renderfakes::FakeRenderer<WorldRecordingBackend>>();
    backend = mFake->backend;
    renderer = mFake->renderer;
  }
  void TearDown() override {
    mFake.reset();
    manager.reset();
    FileLayerTest::TearDown();
  }

  // A file below the game's data folder, known by its plain name.
  TString Put(const std::string& name, std::string_view bytes) { return PutAsset(name, bytes); }
  TString Put(const std::string& name, const VxProtoBuf::P3dFile& file) { return Put(name, P3dBytes(file)); }

  // Written under the name and loaded before this returns.
  std::shared_ptr<TContainerFile> Load(const std::string& name, const VxProtoBuf::P3dFile& file) {
    return TContainerFile::Get(Put(name, file), true);
  }

  // Log lines holding the text.
  int LogLines(const std::string& text) const {
    const std::string log = LogText();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  // Draws inside a frame's 3D block; the batch is out when this returns.
  template <class Draw>
  void Draw3d(Draw draw) {
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin3d());
    draw();
    renderer->End3d();
    renderer->EndDraw();
  }

  std::unique_ptr<TAssetManager> manager;
  WorldRecordingBackend* backend = nullptr;
  TRenderer* renderer = nullptr;

 private:
  std::unique_ptr<renderfakes::FakeRenderer<WorldRecordingBackend>> mFake;
};

// The translation by t in the renderer's row-vector form.
inline TMat4 RowTranslation(const TVec3& t) { return TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1); }
