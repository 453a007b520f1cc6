#pragma once
// Value types of the graphics device: formats, states, transforms, lights.
// Colours packed in 32 bits are one little-endian word 0xAARRGGBB (bytes
// B, G, R, A), the engine's pixel layout.
#include <cstdint>

namespace sys::gfx {

// Pixel formats, named by their channels from the most significant bit of
// one pixel word down. The numbers are the format codes the engine logs.
enum class PixelFormat : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,       // 24 bits: bytes B, G, R
  A8R8G8B8 = 21,     // the engine's own layout
  X8R8G8B8 = 22,     // as A8R8G8B8; the top byte is ignored and reads 255
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  A8R3G3B2 = 29,     // known by name only: never available
  X4R4G4B4 = 30,
  A2B10G10R10 = 31,
  A8B8G8R8 = 32,     // bytes R, G, B, A
  X8B8G8R8 = 33,
  A2R10G10B10 = 35,
};

// Bytes per pixel of a format; 0 for Unknown and A8R3G3B2.
int BytesPerPixel(PixelFormat format);

// Texture usage bits.
enum TextureUsage : uint32_t {
  kUsageNone = 0,
  kUsageRenderTarget = 1,    // drawable into; Default pool only
  kUsageDynamic = 2,         // often rewritten; no behaviour of its own here
  kUsageAutoGenMipmap = 4,   // lower levels follow level 0 after each upload
};

// Format queries (CheckFormat) may also ask these.
enum FormatQuery : uint32_t {
  kQueryRenderTarget = kUsageRenderTarget,
  kQueryBlending = 0x100,      // blending into this format after shading
  kQueryWrapAndMip = 0x200,    // wrap addressing together with mipmaps
};

// Where a texture lives. Default-pool textures must all be released before a
// device reset; Scratch textures are memory only and cannot be drawn.
enum class TexturePool : uint32_t { Managed, Default, Scratch };

enum class LockMode : uint32_t { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

// A locked level: pitch counts pixels, rows run top to bottom.
struct LockedRect {
  void* bits = nullptr;
  int pitch = 0;
};

// Rendering states. Each takes a 32-bit value: 0/1 for the switches, the
// enums below for the rest, 0..255 for AlphaRef, a packed colour for Ambient
// and TextureFactor. The count stays below 256 so callers can index a cache.
enum class RenderState : uint32_t {
  ZEnable,                  // depth test (and with it depth write)
  ZWriteEnable,
  ZFunc,                    // Compare
  AlphaTestEnable,
  AlphaRef,
  AlphaFunc,                // Compare
  AlphaBlendEnable,
  SrcBlend,                 // Blend
  DestBlend,                // Blend
  SeparateAlphaBlendEnable, // off: alpha uses SrcBlend/DestBlend too
  SrcBlendAlpha,            // Blend
  DestBlendAlpha,           // Blend
  CullMode,                 // Cull
  ShadeMode,                // Shade
  FillMode,                 // Fill
  AntialiasedLineEnable,
  Lighting,
  SpecularEnable,
  Clipping,                 // accepted; clipping always happens
  Ambient,                  // packed colour
  TextureFactor,            // packed colour, the Factor argument of stage 0
  ScissorTestEnable,
  Count
};

enum class Compare : uint32_t { LessEqual, GreaterEqual, Always };

// Blend factors. SrcAlphaSat is a source factor only.
enum class Blend : uint32_t { Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, SrcAlphaSat };

// Which faces are dropped: Clockwise drops faces whose corners run clockwise
// on the target as seen (rows top to bottom).
enum class Cull : uint32_t { None, Clockwise, CounterClockwise };

// Flat shading takes the colour of a triangle's first vertex.
enum class Shade : uint32_t { Flat, Gouraud };

enum class Fill : uint32_t { Solid, Wireframe };

// Texture stage states. Only stage 0 combines colours; stages 1..7 hold
// their values without effect.
enum class StageState : uint32_t { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Count };

// With no texture on stage 0, an operation that reads Texture passes the
// vertex colour (or alpha) through unchanged.
enum class TextureOp : uint32_t { Disable, SelectArg1, SelectArg2, Modulate };
enum class TextureArg : uint32_t { Current, Diffuse, Texture, Factor };

// Sampler states of samplers 0..7.
enum class SamplerState : uint32_t { AddressU, AddressV, MagFilter, MinFilter, MipFilter, Count };
enum class Address : uint32_t { Wrap, Mirror, Clamp };
enum class Filter : uint32_t { None, Point, Linear };  // None only as MipFilter

inline constexpr int kMaxStages = 8;
inline constexpr int kMaxLights = 8;

// Row-major 4 x 4 matrix for row vectors: p' = p * M, translation in row 3.
struct Matrix {
  float m[4][4];
  static Matrix Identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
};

enum class Transform : uint32_t { World, View, Projection };

// Target pixels, origin at the top-left; depths MinZ..MaxZ within 0..1.
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

enum class LightType : uint32_t { Directional, Point, Spot };

// A light in world space. Range and Falloff have no effect here; Theta and
// Phi are the inner and outer cone angles in radians.
struct Light {
  LightType type = LightType::Directional;
  ColorValue diffuse, specular, ambient;
  Vector3 position, direction;
  float range = 0, falloff = 0;
  float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
  float theta = 0, phi = 0;
};

struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power = 0;
};

// Vertex layouts, named after the fields they hold; the numbers are the
// engine's codes for them. Colours are packed words (bytes B, G, R, A).
enum class VertexFormat : uint32_t {
  PositionNormalTex = 0x112,    // 32 bytes: xyz @0, normal @12, uv @24
  PositionColorTex = 0x142,     // 24 bytes: xyz @0, colour @12, uv @16
  TransformedColorTex = 0x144,  // 28 bytes: target x, y, depth z @0, rhw @12 (unused), colour @16, uv @20
};

// Bytes per vertex of a layout.
int VertexStride(VertexFormat format);

enum class PrimitiveType : uint32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};

// Vertices drawn for a primitive count: n, 2n, n + 1, 3n, n + 2, n + 2.
int VerticesForPrimitives(PrimitiveType type, int primitiveCount);

// Constants of the toon-shading program (vertices in PositionNormalTex
// layout). vertex[0..3]: the transposed world x view x projection matrix;
// vertex[4..6]: the first three rows of the inverse world matrix;
// vertex[7] (and [8]): (-light direction, 1). pixel[2]: (material diffuse
// rgb, least brightness); pixel[3]: the light's colour. The ramp texture sits
// on stage 2 (indexed by brightness), the picture on stage 3.
struct ToonConstants {
  float vertex[9][4] = {};
  float pixel[4][4] = {};
};

// Stages the toon program samples.
inline constexpr int kToonRampStage = 2;
inline constexpr int kToonPictureStage = 3;

// Clear targets.
enum ClearFlags : uint32_t { kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4 };

}  // namespace sys::gfx
