#pragma once
// What the 3D file targets share: the asset manager with its loader thread,
// making containers, a scratch file under an asset name, and the renderer on
// the null back end with a fixed camera.
#include <filesystem>
#include <memory>

#include "core/assets/assetmanager.h"
#include "core/files/pathalias.h"
#include "core/models/containerfile.h"
#include "core/render/nullbackend.h"
#include "core/render/renderer.h"
#include "support/fuzzfolder.h"

class Fuzz3dFile {
 public:
  // Looking down z from 6 before the origin, a quarter turn wide, depth 0.1
  // to 100 (row vectors).
  static inline const TMat4 kView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 6, 1};
  static inline const TMat4 kProjection{1.81f, 0, 0, 0, 0, 2.41f, 0, 0, 0, 0, 1.001f, 1, 0, 0, -0.1001f, 0};

  // The scratch file (file, in the fuzz folder) is reached as name.
  Fuzz3dFile(const TString& name, const char* file) : mName(name), mFile(FuzzFolder::Path() / file) {
    RegisterContainerAssetKinds();
    SetAlias(name, TString(mFile.string()));
    renderer->SetOption("initcache", "1");
    renderer->SetViewport(TRect(0, 0, 800, 600));
  }

  // The bytes as the file, and the container the name makes of them, queued
  // on the loader thread: a new one for each input (EndInput).
  std::shared_ptr<TContainerFile> Get(const uint8_t* data, size_t size) {
    FuzzFolder::Write(mFile, std::string_view(reinterpret_cast<const char*>(data), size));
    std::shared_ptr<TContainerFile> container = TContainerFile::Get(mName, false);
    if (!container) __builtin_trap();
    return container;
  }

  // draw() inside a frame's 3D block under the camera.
  template <class Draw>
  void Draw3d(Draw draw) {
    if (renderer->BeginDraw()) {
      if (renderer->Begin3d()) {
        renderer->SetViewMatrix(kView);
        renderer->SetProjectionMatrix(kProjection);
        draw();
        renderer->End3d();
      }
      renderer->EndDraw();
    }
  }

  // After the input's last use of its container: the loader lets go of
  // finished jobs, and the name is cleared, so the next input's Get makes a
  // new container. (A wait that began just as its job ended queues a
  // container once more, and the loader may hold it a while yet.)
  void EndInput() {
    manager.UpdateLoader();
    manager.UnregisterAsset(mName);
  }

  TAssetManager manager;
  TRenderer* renderer = NullRenderer();

 private:
  static TRenderer* NullRenderer() {
    SetRendererBackendFactory([] { return std::make_unique<TNullBackend>(); });
    return GetRenderer();
  }

  TString mName;
  std::filesystem::path mFile;
};
