#pragma once
// TNullBackend: a renderer back end without a device. Every call is accepted
// and draws nothing; the viewport and the transforms are kept, so that what
// was set reads back. The renderer uses one until the platform installs its
// device back end; tests build their fakes on it.
#include "core/render/rendererbackend.h"

class TNullBackend : public TRendererBackend {
 public:
  bool BeginDraw() override { return true; }
  void EndDraw() override {}
  bool BeginRenderTarget(const std::shared_ptr<TTexture>&) override { return false; }
  void EndRenderTarget() override {}
  bool Begin2d() override { return true; }
  void End2d() override {}
  bool Begin3d() override { return true; }
  void End3d() override {}
  void PostFrame() override {}

  void SetViewport(const TRect& rect) override { mViewport = rect; }
  TRect GetViewport() override { return mViewport; }
  void SetScissorRect(const TRect&) override {}
  void SetOrthoProjection(float, float) override {}
  void SetTransform(TTransformType which, const TMat4& matrix) override {
    if (which >= kTransformWorld && which <= kTransformProjection) mTransforms[which] = matrix;
  }
  TMat4 GetTransform(TTransformType which) override {
    return which >= kTransformWorld && which <= kTransformProjection ? mTransforms[which] : TMat4();
  }
  void ClearZBuffer(float) override {}

  void DrawVertices(int, const TVertexSet&) override {}
  void DrawIndexedVertices(int, const TVertexSet&, const uint16_t*, int) override {}
  void FillRect(const TRect&, const TColor&, const std::shared_ptr<TTexture>&) override {}

  bool IsDeviceReady() override { return true; }
  uint32_t GetMaxPrimitiveCount() override { return 0; }
  void SetOption(const TString&, const TString&) override {}
  TString GetOption(const TString&) override { return TString(); }
  void OnDeviceEvent(int) override {}
  void SetScreenSize(int, int) override {}
  void ResetStateShadow() override {}

 private:
  TRect mViewport;
  TMat4 mTransforms[3];
};
