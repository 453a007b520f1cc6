// Drawing: the changed states reach OpenGL, the caller's vertices reach it
// through the vertex stream (devicestream.cpp), then one draw call.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "system/gfx/devicecore.h"

namespace sys::gfx {
namespace {

// The pipeline as set up for a draw (DeviceCore::appliedMode): the vertex
// layout (under fixed function, or a picture program for the layouts with a
// colour), or the toon program.
constexpr int kToonMode = 3;

int ModeOf(VertexFormat format, bool useToon) {
  if (useToon) return kToonMode;
  switch (format) {
    case VertexFormat::PositionNormalTex: return 0;
    case VertexFormat::PositionColorTex: return 1;
    case VertexFormat::TransformedColorTex: return 2;
  }
  return 1;
}

GLenum PrimitiveMode(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
  }
  return GL_TRIANGLES;
}

GLenum BlendFactor(uint32_t blend) {
  switch (Blend(blend)) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
  }
  return GL_ONE;
}

GLenum DepthFunction(uint32_t compare) {
  switch (Compare(compare)) {
    case Compare::LessEqual: return GL_LEQUAL;
    case Compare::GreaterEqual: return GL_GEQUAL;
    case Compare::Always: return GL_ALWAYS;
  }
  return GL_ALWAYS;
}

GLint WrapMode(uint32_t address) {
  switch (Address(address)) {
    case Address::Wrap: return GL_REPEAT;
    case Address::Mirror: return GL_MIRRORED_REPEAT;
    case Address::Clamp: return GL_CLAMP_TO_EDGE;
  }
  return GL_CLAMP_TO_EDGE;
}

GLint MinificationFilter(uint32_t min, uint32_t mip) {
  bool linear = Filter(min) == Filter::Linear;
  switch (Filter(mip)) {
    case Filter::None: return linear ? GL_LINEAR : GL_NEAREST;
    case Filter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case Filter::Linear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
  return GL_NEAREST;
}

// One combiner function of stage 0 (colour or alpha) in GL_COMBINE terms.
void SetCombine(GLenum function, GLenum source0, GLenum source1, GLenum operand0, GLenum operand1, GLenum operand,
                const CombineFunction& f) {
  auto source = [](CombineSource s) {
    switch (s) {
      case CombineSource::Texture: return GLenum(GL_TEXTURE);
      case CombineSource::Factor: return GLenum(GL_CONSTANT);
      case CombineSource::Vertex: break;
    }
    return GLenum(GL_PRIMARY_COLOR);
  };
  glTexEnvi(GL_TEXTURE_ENV, function, f.modulate ? GL_MODULATE : GL_REPLACE);
  glTexEnvi(GL_TEXTURE_ENV, source0, source(f.first));
  glTexEnvi(GL_TEXTURE_ENV, source1, source(f.second));
  glTexEnvi(GL_TEXTURE_ENV, operand0, operand);
  glTexEnvi(GL_TEXTURE_ENV, operand1, operand);
}

void Multiply(const Matrix& a, const Matrix& b, Matrix& out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
}

// The device's clip space carried to OpenGL's, as a row-vector matrix applied
// after the projection: x + w/Wv and y - s·w/Hv move the device's integer
// pixel centres onto OpenGL's half-integer ones; s = -1 turns render targets
// upside down so their row 0 is the top; 2z - w maps depth 0..w onto -w..w.
// Its memory is also the column-major form of the column-vector fix-up.
//
// An edge through pixel centres belongs to the pixels right of and below it.
// OpenGL decides such ties in its own rows, which run from the bottom: right
// for render targets (drawn upside down), the wrong way round on the window.
// There the shift stops 1/256 pixel short, which breaks the tie the right
// way and stays below what any sampling can show.
//
// OpenGL's viewport is `margin` pixels wider than the device's on every
// side (DeviceCore::ViewportMargin), and x and y shrink to match, so that the
// pixels land where they did. A picture reaching past the viewport by less
// than that, or on its edge, then stays inside the clip volume: the driver's
// clipper, which costs a software driver more than drawing the triangle,
// never sees it, and the scissor or the target's own edge cuts it instead.
Matrix TargetFixup(int width, int height, bool flipped, int margin) {
  constexpr float kTieBreak = 1.0f / 256.0f;
  const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
  const float sx = w / (w + 2.0f * float(margin)), sy = h / (h + 2.0f * float(margin));
  float s = flipped ? -1.0f : 1.0f;
  Matrix f = {};
  f.m[0][0] = sx;
  f.m[1][1] = s * sy;
  f.m[2][2] = 2.0f;
  f.m[3][0] = sx / w;
  f.m[3][1] = sy * (flipped ? 1.0f / h : -(1.0f - 2.0f * kTieBreak) / h);
  f.m[3][2] = -1.0f;
  f.m[3][3] = 1.0f;
  return f;
}

// Pre-transformed vertices: target pixels (rows from the top) and depth 0..1.
Matrix TargetOrtho(int width, int height) {
  Matrix o = {};
  o.m[0][0] = 2.0f / float(std::max(width, 1));
  o.m[1][1] = -2.0f / float(std::max(height, 1));
  o.m[2][2] = 1.0f;
  o.m[3][0] = -1.0f;
  o.m[3][1] = 1.0f;
  o.m[3][3] = 1.0f;
  return o;
}

// The lowest and the highest of `count` indices (count > 0), eight at a time.
void IndexRange(const uint16_t* indices, int count, int& lowest, int& highest) {
  int i = 0;
  uint16_t low = 0xFFFF, high = 0;
#if defined(__SSE2__)
  if (count >= 8) {
    // Unsigned words compare as signed ones once their top bits are flipped.
    const __m128i flip = _mm_set1_epi16(int16_t(-32768));
    __m128i lows = _mm_set1_epi16(32767), highs = _mm_set1_epi16(int16_t(-32768));
    for (; i + 8 <= count; i += 8) {
      const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), flip);
      lows = _mm_min_epi16(lows, v);
      highs = _mm_max_epi16(highs, v);
    }
    alignas(16) uint16_t l[8], h[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), _mm_xor_si128(lows, flip));
    _mm_store_si128(reinterpret_cast<__m128i*>(h), _mm_xor_si128(highs, flip));
    for (int k = 0; k < 8; ++k) {
      low = std::min(low, l[k]);
      high = std::max(high, h[k]);
    }
  }
#endif
  for (; i < count; ++i) {
    low = std::min(low, indices[i]);
    high = std::max(high, indices[i]);
  }
  lowest = low;
  highest = high;
}

void SetColor(GLenum light, GLenum which, const ColorValue& c) {
  const float rgba[4] = {c.r, c.g, c.b, c.a};
  glLightfv(light, which, rgba);
}

}  // namespace

void DeviceCore::SelectUnit(int unit) {
  if (activeUnit != unit) {
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    activeUnit = unit;
  }
}

// Binds a stage's texture (or the white texel) and brings the texture
// object's sampling parameters to the sampler's.
void DeviceCore::BindUnit(int unit, Texture* texture) {
  uint64_t serial = texture ? texture->mSerial : 0;
  uint32_t generation = texture ? texture->mGeneration.load(std::memory_order_acquire) : 0;
  if (boundSerial[unit] != serial || boundGeneration[unit] != generation) {
    SelectUnit(unit);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->mName : whiteTexture);
    boundSerial[unit] = serial;
    boundGeneration[unit] = generation;
  }
  if (!texture) return;
  const uint32_t* s = samplerStates[unit];
  GLint mag = Filter(s[int(SamplerState::MagFilter)]) == Filter::Linear ? GL_LINEAR : GL_NEAREST;
  GLint min = MinificationFilter(s[int(SamplerState::MinFilter)], s[int(SamplerState::MipFilter)]);
  GLint wrapS = WrapMode(s[int(SamplerState::AddressU)]);
  GLint wrapT = WrapMode(s[int(SamplerState::AddressV)]);
  if (texture->mMagFilter == mag && texture->mMinFilter == min && texture->mWrapS == wrapS && texture->mWrapT == wrapT)
    return;
  SelectUnit(unit);
  if (texture->mMagFilter != mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture->mMagFilter = mag);
  if (texture->mMinFilter != min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture->mMinFilter = min);
  if (texture->mWrapS != wrapS) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texture->mWrapS = wrapS);
  if (texture->mWrapT != wrapT) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texture->mWrapT = wrapT);
}

void DeviceCore::BindStageTextures(bool useToon) {
  // A plain texture of this device; never the target being drawn into.
  auto usable = [this](int stage) -> Texture* {
    Texture* texture = stageTextures[stage].get();
    return texture && !texture->IsCube() && texture != target.get() ? texture : nullptr;
  };
  if (useToon) {
    BindUnit(kToonRampStage, usable(kToonRampStage));
    BindUnit(kToonPictureStage, usable(kToonPictureStage));
    return;
  }
  Texture* texture = usable(0);
  BindUnit(0, texture);
  if (stage0Textured != (texture != nullptr)) {
    stage0Textured = texture != nullptr;
    dirty |= kDirtyCombiner;
  }
}

void DeviceCore::ApplyCombiner(bool picture) {
  const uint32_t* s = stageStates[0];
  const CombineFunction color = StageFunction(s[int(StageState::ColorOp)], s[int(StageState::ColorArg1)],
                                              s[int(StageState::ColorArg2)], stage0Textured);
  const CombineFunction alpha = StageFunction(s[int(StageState::AlphaOp)], s[int(StageState::AlphaArg1)],
                                              s[int(StageState::AlphaArg2)], stage0Textured);
  float factor[4];
  UnpackColor(renderStates[int(RenderState::TextureFactor)], factor);
  if (picture) {
    if (const PictureVariant* variant = pictures.For(color, alpha)) {
      UseProgram(variant->program);
      if (variant->factor >= 0) gl.Uniform4fv(variant->factor, 1, factor);
      return;
    }
  }
  UseProgram(0);
  SelectUnit(0);
  SetCombine(GL_COMBINE_RGB, GL_SRC0_RGB, GL_SRC1_RGB, GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_SRC_COLOR, color);
  SetCombine(GL_COMBINE_ALPHA, GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_SRC_ALPHA, alpha);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
}

// Light parameters go to OpenGL while the modelview holds the view alone,
// because OpenGL keeps positions and directions in eye space.
void DeviceCore::ApplyLights() {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&view.m[0][0]);
  for (int i = 0; i < kMaxLights; ++i) {
    GLenum id = GL_LIGHT0 + i;
    if (!lightEnabled[i]) {
      glDisable(id);
      continue;
    }
    const Light& l = lights[i];
    glEnable(id);
    SetColor(id, GL_DIFFUSE, l.diffuse);
    SetColor(id, GL_SPECULAR, l.specular);
    SetColor(id, GL_AMBIENT, l.ambient);
    bool directional = l.type == LightType::Directional;
    const float position[4] = {directional ? -l.direction.x : l.position.x, directional ? -l.direction.y : l.position.y,
                               directional ? -l.direction.z : l.position.z, directional ? 0.0f : 1.0f};
    glLightfv(id, GL_POSITION, position);
    glLightf(id, GL_CONSTANT_ATTENUATION, directional ? 1.0f : l.attenuation0);
    glLightf(id, GL_LINEAR_ATTENUATION, directional ? 0.0f : l.attenuation1);
    glLightf(id, GL_QUADRATIC_ATTENUATION, directional ? 0.0f : l.attenuation2);
    if (l.type == LightType::Spot) {
      const float direction[3] = {l.direction.x, l.direction.y, l.direction.z};
      glLightfv(id, GL_SPOT_DIRECTION, direction);
      float cutoff = std::clamp(l.phi * 0.5f * 57.29577951f, 0.0f, 90.0f);
      glLightf(id, GL_SPOT_CUTOFF, cutoff);
      glLightf(id, GL_SPOT_EXPONENT, 0.0f);
    } else {
      glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    }
  }
}

// As wide as the driver's limits leave it for a viewport of that size in the
// current target, up to viewportMarginWanted, for the 2-D path: coloured
// vertices under a projection that keeps w at 1. Elsewhere it stays one
// pixel: in perspective a triangle the clipper cut before would not be cut,
// its colours and texture coordinates interpolated without the cut a step
// apart, and a mesh's texel ties may fall the other way.
int DeviceCore::ViewportMargin(int width, int height, bool flat) const {
  if (!flat) return std::min(viewportMarginWanted, 1);
  int margin = std::min(viewportMarginWanted, (maxViewportSize - std::max(width, height)) / 2);
  // The viewport lies inside the target, so its far edge at most at the target's.
  margin = std::min({margin, -viewportBoundsLow, viewportBoundsHigh - std::max(targetWidth, targetHeight)});
  return std::max(margin, 0);
}

void DeviceCore::ApplyTransforms(VertexFormat drawFormat, bool lit) {
  if (drawFormat == VertexFormat::TransformedColorTex) {
    if (dirty & (kDirtyProjection | kDirtyModelView)) {
      Matrix projectionFixed;
      Multiply(TargetOrtho(targetWidth, targetHeight), TargetFixup(targetWidth, targetHeight, flipped, margin),
               projectionFixed);
      glMatrixMode(GL_PROJECTION);
      glLoadMatrixf(&projectionFixed.m[0][0]);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      // Leaving this layout marks both again.
      dirty &= ~(kDirtyProjection | kDirtyModelView);
    }
    return;
  }
  if (dirty & kDirtyProjection) {
    Matrix projectionFixed;
    Multiply(projection, TargetFixup(viewport.width, viewport.height, flipped, margin), projectionFixed);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&projectionFixed.m[0][0]);
    dirty &= ~kDirtyProjection;
  }
  bool lightsNow = lit && (dirty & kDirtyLights);
  if (lightsNow) {
    ApplyLights();
    dirty &= ~kDirtyLights;
  }
  if ((dirty & kDirtyModelView) || lightsNow) {
    Matrix worldView;
    Multiply(world, view, worldView);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&worldView.m[0][0]);
    dirty &= ~kDirtyModelView;
  }
}

bool DeviceCore::DrawsPictures(int mode) const {
  return mode != kToonMode && mode != ModeOf(VertexFormat::PositionNormalTex, false) && pictures.Built() &&
         !fixedFunctionPictures;
}

void DeviceCore::UseProgram(GLuint program) {
  if (usedProgram == program) return;
  gl.UseProgram(program);
  usedProgram = program;
}

void DeviceCore::ApplyDirty(VertexFormat drawFormat, bool useToon, bool picture) {
  const uint32_t* rs = renderStates;
  auto state = [rs](RenderState s) { return rs[int(s)]; };
  auto enable = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
  bool preTransformed = drawFormat == VertexFormat::TransformedColorTex;

  if (dirty & kDirtyBlend) {
    enable(GL_BLEND, state(RenderState::AlphaBlendEnable));
    GLenum src = BlendFactor(state(RenderState::SrcBlend)), dst = BlendFactor(state(RenderState::DestBlend));
    // Without separate alpha blending the alpha channel uses the colour factors.
    bool separate = state(RenderState::SeparateAlphaBlendEnable);
    gl.BlendFuncSeparate(src, dst, separate ? BlendFactor(state(RenderState::SrcBlendAlpha)) : src,
                         separate ? BlendFactor(state(RenderState::DestBlendAlpha)) : dst);
  }
  if (dirty & kDirtyAlphaTest) {
    enable(GL_ALPHA_TEST, state(RenderState::AlphaTestEnable));
    // A quarter step keeps 8-bit alphas comparing as bytes, whether the
    // driver compares floats or rounds the reference to 8 bits.
    float ref = float(state(RenderState::AlphaRef));
    switch (Compare(state(RenderState::AlphaFunc))) {
      case Compare::GreaterEqual: glAlphaFunc(GL_GEQUAL, std::max(ref - 0.25f, 0.0f) / 255.0f); break;
      case Compare::LessEqual: glAlphaFunc(GL_LEQUAL, std::min(ref + 0.25f, 255.0f) / 255.0f); break;
      case Compare::Always: glAlphaFunc(GL_ALWAYS, 0.0f); break;
    }
  }
  if (dirty & kDirtyDepth) {
    enable(GL_DEPTH_TEST, state(RenderState::ZEnable));
    glDepthMask(state(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    glDepthFunc(DepthFunction(state(RenderState::ZFunc)));
  }
  if (dirty & kDirtyCull) {
    Cull cull = Cull(state(RenderState::CullMode));
    enable(GL_CULL_FACE, cull != Cull::None);
    // A render target is drawn upside down, which turns every winding round.
    glFrontFace(flipped ? GL_CW : GL_CCW);
    glCullFace(cull == Cull::Clockwise ? GL_BACK : GL_FRONT);
  }
  if (dirty & kDirtyShade) glShadeModel(Shade(state(RenderState::ShadeMode)) == Shade::Flat ? GL_FLAT : GL_SMOOTH);
  if (dirty & kDirtyFill) {
    glPolygonMode(GL_FRONT_AND_BACK, Fill(state(RenderState::FillMode)) == Fill::Wireframe ? GL_LINE : GL_FILL);
    enable(GL_LINE_SMOOTH, state(RenderState::AntialiasedLineEnable));
  }
  bool lit = state(RenderState::Lighting) && drawFormat == VertexFormat::PositionNormalTex && !useToon;
  if (dirty & kDirtyLighting) enable(GL_LIGHTING, lit);
  if (dirty & kDirtyAmbient) {
    float ambient[4];
    UnpackColor(state(RenderState::Ambient), ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  }
  if (dirty & kDirtyMaterial) {
    // Without a specular switch in OpenGL, a black specular colour stands in.
    bool specular = state(RenderState::SpecularEnable);
    const Material& m = material;
    const float diffuse[4] = {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a};
    const float ambient[4] = {m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a};
    const float emissive[4] = {m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a};
    const float shine[4] = {m.specular.r, m.specular.g, m.specular.b, m.specular.a};
    const float none[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissive);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? shine : none);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
  }
  if ((dirty & kDirtyCombiner) && !useToon) ApplyCombiner(picture);
  // Pre-transformed vertices are placed on the whole target.
  const Viewport v = preTransformed ? Viewport{0, 0, targetWidth, targetHeight, 0.0f, 1.0f} : viewport;
  // The viewport and every projection fixed up for it change together.
  const bool flat = preTransformed || (drawFormat == VertexFormat::PositionColorTex && projection.m[0][3] == 0.0f &&
                                       projection.m[1][3] == 0.0f && projection.m[2][3] == 0.0f &&
                                       projection.m[3][3] == 1.0f);
  if (const int wanted = ViewportMargin(v.width, v.height, flat); wanted != margin) {
    margin = wanted;
    dirty |= kDirtyViewport | kDirtyProjection | kDirtyModelView | kDirtyToon;
  }
  if (dirty & kDirtyViewport) {
    const int m = margin;
    glViewport(v.x - m, (flipped ? v.y : targetHeight - v.y - v.height) - m, v.width + 2 * m, v.height + 2 * m);
    glDepthRange(v.minZ, v.maxZ);
    // The margin may lie on the target: the scissor keeps drawing inside the viewport.
    dirty |= kDirtyScissor;
  }
  if (dirty & kDirtyScissor) {
    const bool inside = v.x > 0 || v.y > 0 || v.x + v.width < targetWidth || v.y + v.height < targetHeight;
    const bool test = state(RenderState::ScissorTestEnable);
    Rect r = test ? scissor : Rect{0, 0, targetWidth, targetHeight};
    if (inside) {
      r.left = std::max(r.left, v.x);
      r.top = std::max(r.top, v.y);
      r.right = std::min(r.right, v.x + v.width);
      r.bottom = std::min(r.bottom, v.y + v.height);
    }
    const bool clipped = clipping && !target;
    if (clipped) {
      r.left = std::max(r.left, redrawClip.left);
      r.top = std::max(r.top, redrawClip.top);
      r.right = std::min(r.right, redrawClip.right);
      r.bottom = std::min(r.bottom, redrawClip.bottom);
    }
    enable(GL_SCISSOR_TEST, test || inside || clipped);
    int left = std::clamp(r.left, 0, targetWidth), right = std::clamp(r.right, left, targetWidth);
    int top = std::clamp(r.top, 0, targetHeight), bottom = std::clamp(r.bottom, top, targetHeight);
    glScissor(left, flipped ? top : targetHeight - bottom, right - left, bottom - top);
  }
  ApplyTransforms(drawFormat, lit);
  if (useToon && (dirty & kDirtyToon)) {
    Matrix fixup = TargetFixup(viewport.width, viewport.height, flipped, margin);
    toonProgram.Upload(toonConstants, &fixup.m[0][0]);
  }
  // What must wait for a later draw stays marked.
  uint32_t kept = dirty & (kDirtyProjection | kDirtyModelView | kDirtyLights);
  if (useToon) kept |= dirty & kDirtyCombiner;
  else kept |= dirty & kDirtyToon;
  dirty = kept;
}

void DeviceCore::SetArrays(VertexFormat drawFormat, uintptr_t v) {
  // v is an address in memory, or an offset into the bound buffer (0 for its
  // start): the attributes' places are reckoned as numbers, since arithmetic
  // on a null pointer is undefined.
  auto at = [v](uintptr_t offset) { return reinterpret_cast<const void*>(v + offset); };
  int stride = VertexStride(drawFormat);
  if (arraysFormat != int(drawFormat)) {
    arraysFormat = int(drawFormat);
    bool normals = drawFormat == VertexFormat::PositionNormalTex;
    if (normals) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_COLOR_ARRAY);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);  // a layout without colour draws white
    } else {
      glDisableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_COLOR_ARRAY);
    }
  }
  glVertexPointer(3, GL_FLOAT, stride, at(0));
  switch (drawFormat) {
    case VertexFormat::PositionNormalTex:
      glNormalPointer(GL_FLOAT, stride, at(12));
      glTexCoordPointer(2, GL_FLOAT, stride, at(24));
      break;
    case VertexFormat::PositionColorTex:
      glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(12));
      glTexCoordPointer(2, GL_FLOAT, stride, at(16));
      break;
    case VertexFormat::TransformedColorTex:
      glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, at(16));
      glTexCoordPointer(2, GL_FLOAT, stride, at(20));
      break;
  }
}

void DeviceCore::SetStreamedArrays(VertexFormat drawFormat, const uint8_t* vertices, size_t first, size_t bytes) {
  size_t base = 0;
  if (VerticesInRing(vertices, first, bytes, &base)) {
    UseArrayBuffer(ringBuffer);
    SetArrays(drawFormat, uintptr_t(base));
    return;
  }
  if (StreamVertices(vertices + first, first, bytes, &base)) {
    SetArrays(drawFormat, uintptr_t(base));
    return;
  }
  UseArrayBuffer(0);
  SetArrays(drawFormat, reinterpret_cast<uintptr_t>(vertices));
}

DeviceError DeviceCore::Draw(PrimitiveType type, int primitiveCount, const void* vertices, int stride,
                             const uint16_t* indices, int minIndex, int vertexCount) {
  if (uint32_t(type) < uint32_t(PrimitiveType::PointList) || uint32_t(type) > uint32_t(PrimitiveType::TriangleFan) ||
      primitiveCount < 0 || uint32_t(primitiveCount) > caps.maxPrimitiveCount || !vertices)
    return kGfxInvalidCall;
  VertexFormat drawFormat = toon ? VertexFormat::PositionNormalTex : format;
  if (stride != VertexStride(drawFormat)) return kGfxInvalidCall;
  int count = VerticesForPrimitives(type, primitiveCount);
  if (indices) {
    if (minIndex < 0 || vertexCount <= 0) return kGfxInvalidCall;
    // An index outside the caller's vertices would read beyond their array.
    int lowest = 0, highest = 0;
    if (count > 0) IndexRange(indices, count, lowest, highest);
    if (count > 0 && (lowest < minIndex || highest >= minIndex + vertexCount)) return kGfxInvalidCall;
  }
  if (lost) return kDeviceOk;
  if (!inScene) return kGfxInvalidCall;
  if (count == 0) return kDeviceOk;
  for (const std::shared_ptr<Texture>& texture : stageTextures)
    if (texture && !texture->mDrawn.load(std::memory_order_relaxed)) texture->mDrawn.store(true, std::memory_order_relaxed);
  if (!target) NoteDraw(type, count, vertices, stride, indices, minIndex, vertexCount);
  if (Holding()) return kDeviceOk;
  return DrawNow(type, count, vertices, indices, minIndex, vertexCount);
}

DeviceError DeviceCore::DrawNow(PrimitiveType type, int count, const void* vertices, const uint16_t* indices,
                                int minIndex, int vertexCount) {
  const bool useToon = toon;
  const VertexFormat drawFormat = toon ? VertexFormat::PositionNormalTex : format;
  int mode = ModeOf(drawFormat, useToon);
  if (mode != appliedMode) {
    // The picture programs are chosen with the combiner, below.
    if (!DrawsPictures(mode)) UseProgram(mode == kToonMode ? toonProgram.program : 0);
    appliedMode = mode;
    dirty |= kDirtyViewport | kDirtyProjection | kDirtyModelView | kDirtyLighting | kDirtyToon | kDirtyCombiner;
  }
  if (heldClear && renderStates[int(RenderState::ZEnable)]) ClearHeld();
  BindStageTextures(useToon);
  if (dirty) ApplyDirty(drawFormat, useToon, DrawsPictures(mode));
  // Only the vertices the draw reaches go into the stream.
  const size_t stride = size_t(VertexStride(drawFormat));
  const size_t first = indices ? size_t(minIndex) * stride : 0;
  SetStreamedArrays(drawFormat, static_cast<const uint8_t*>(vertices), first,
                    size_t(indices ? vertexCount : count) * stride);
  // The index range is known: the driver need not look through the indices for it.
  if (indices)
    gl.DrawRangeElements(PrimitiveMode(type), GLuint(minIndex), GLuint(minIndex + vertexCount - 1), count,
                         GL_UNSIGNED_SHORT, indices);
  else
    glDrawArrays(PrimitiveMode(type), 0, count);
  return ErrorFromGl(TakeGlError());
}

uint8_t* Device::VertexMemory(size_t bytes) { return mCore->HandOutVertices(bytes); }

DeviceError Device::DrawPrimitive(PrimitiveType type, int primitiveCount, const void* vertices, int stride) {
  return mCore->Draw(type, primitiveCount, vertices, stride, nullptr, 0, 0);
}

DeviceError Device::DrawIndexedPrimitive(PrimitiveType type, int minIndex, int vertexCount, int primitiveCount,
                                         const uint16_t* indices, const void* vertices, int stride) {
  if (!indices) return kGfxInvalidCall;
  return mCore->Draw(type, primitiveCount, vertices, stride, indices, minIndex, vertexCount);
}

}  // namespace sys::gfx
