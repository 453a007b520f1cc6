#pragma once
// T2dParticleRenderer: each particle a textured, tinted quad in the 2D pass,
// centred on its position, sized by the image and its scale, turned by its up
// vector, showing one frame of an animated image.
//
// Channels: pPosition (floats 0-1), pUp (2-3), pScale (4), pColor (5-8,
// red, green, blue, alpha), pFrame (9).
//
// The vertex and index arrays are shared by every 2D particle renderer; they
// grow to room for twice the particles asked for and are never shrunk. One
// draw call covers at most kMaxQuadsPerDraw particles, so the 16-bit indices
// never overflow.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/particles/particlerenderer.h"
#include "core/render/drawtypes.h"

class TEffect;

class T2dParticleRenderer : public TParticleRenderer {
 public:
  static constexpr int kChannelFloats = 10;
  static constexpr int kMaxQuadsPerDraw = 16383;

  // Reads the setting "brokenindexedverts": not 0 draws without indices.
  T2dParticleRenderer();
  ~T2dParticleRenderer() override;
  T2dParticleRenderer(const T2dParticleRenderer&) = delete;
  T2dParticleRenderer& operator=(const T2dParticleRenderer&) = delete;

  // Inside the renderer's 2D block. Nothing when capacity is 0. The default
  // 2D effect draws with this renderer's image and blend mode and is put
  // back to blend mode 0 and alpha threshold 1 afterwards.
  void Render(const TVec3& origin, float opacity, const TQzLinkList<float*>& live, int32_t capacity) override;
  // A null texture keeps the size of the last image.
  void SetImage(const std::shared_ptr<TTexture>& texture) override;
  // "blendmode": the first float, truncated. Other names are ignored.
  void SetOption(const TString& name, const float* values) override;
  const float* GetChannelDefaults() const override { return mChannelDefaults; }
  int GetChannelFloatCount() const override { return kChannelFloats; }
  const TString& GetChannelDeclarations() const override;

  // The four corners of one particle's quad (top-left, top-right,
  // bottom-left, bottom-right) with their colour and texture coordinates.
  void BuildQuad(TLitVertex* vertices, const float* record, const TVec3& centreOffset, float opacity) const;
  // Room for n particles in the shared arrays.
  void EnsureBuffers(int32_t n);

  int32_t GetBlendMode() const { return mBlendMode; }
  const TVec2& GetImageSize() const { return mImageSize; }
  bool IsIndexedDrawingOff() const { return mIndexedDrawingOff; }
  // The shared arrays' sizes, for tests.
  static int32_t GetVertexCapacity();
  static int32_t GetIndexCount();

 private:
  // Draws the quads written so far.
  void DrawWritten(int32_t quads);

  int32_t mBlendMode = 0;
  TVec2 mImageSize{1.0f, 1.0f};
  float mChannelDefaults[kChannelFloats] = {0, 0, 0, -1, 1, 1, 1, 1, 1, 0};
  std::shared_ptr<TTexture> mImage;
  bool mIndexedDrawingOff = false;
};
