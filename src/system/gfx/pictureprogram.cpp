#include "system/gfx/pictureprogram.h"

#include <string>
#include <utility>

namespace sys::gfx {
namespace {

// Both sources begin with the definitions of a variant (after the version
// line): TEXTURED when a function reads the picture, COLORED when one reads
// the vertex colour, COLOR and ALPHA the two functions as vec4 expressions of
// t (the picture's texel), factor and gl_Color. ftransform keeps positions
// exactly where the fixed-function pipeline puts them, from the same matrices.
constexpr const char* kVertexSource = R"(
#ifdef TEXTURED
varying vec2 uv;
#endif
void main() {
  gl_Position = ftransform();
#ifdef COLORED
  gl_FrontColor = gl_Color;
#endif
#ifdef TEXTURED
  uv = gl_MultiTexCoord0.xy;
#endif
}
)";

// Where both functions are one, the compiler folds the two halves into one
// vector operation.
constexpr const char* kFragmentSource = R"(
#ifdef TEXTURED
uniform sampler2D picture;
varying vec2 uv;
#endif
#ifdef FACTOR
uniform vec4 factor;
#endif
void main() {
#ifdef TEXTURED
  vec4 t = texture2D(picture, uv);
#endif
  gl_FragColor = vec4((COLOR).rgb, (ALPHA).a);
}
)";

CombineSource SourceOf(uint32_t arg) {
  switch (TextureArg(arg)) {
    case TextureArg::Texture: return CombineSource::Texture;
    case TextureArg::Factor: return CombineSource::Factor;
    case TextureArg::Current:
    case TextureArg::Diffuse: break;
  }
  return CombineSource::Vertex;
}

// A product's sources in one order, so that both orders share a variant.
CombineFunction Ordered(CombineFunction f) {
  if (!f.modulate) f.second = f.first;
  else if (f.second < f.first) std::swap(f.first, f.second);
  return f;
}

int IndexOf(const CombineFunction& f) {
  return f.modulate ? 3 + int(f.first) * 3 + int(f.second) : int(f.first);
}

bool Reads(const CombineFunction& f, CombineSource source) {
  return f.first == source || (f.modulate && f.second == source);
}

const char* NameOf(CombineSource source) {
  switch (source) {
    case CombineSource::Texture: return "t";
    case CombineSource::Factor: return "factor";
    case CombineSource::Vertex: break;
  }
  return "gl_Color";
}

std::string Expression(const CombineFunction& f) {
  if (!f.modulate) return NameOf(f.first);
  return std::string(NameOf(f.first)) + " * " + NameOf(f.second);
}

std::string Definitions(const CombineFunction& color, const CombineFunction& alpha) {
  std::string text = "#version 120\n";
  auto reads = [&](CombineSource source) { return Reads(color, source) || Reads(alpha, source); };
  if (reads(CombineSource::Texture)) text += "#define TEXTURED\n";
  if (reads(CombineSource::Vertex)) text += "#define COLORED\n";
  if (reads(CombineSource::Factor)) text += "#define FACTOR\n";
  text += "#define COLOR " + Expression(color) + "\n";
  text += "#define ALPHA " + Expression(alpha) + "\n";
  return text;
}

}  // namespace

CombineFunction StageFunction(uint32_t op, uint32_t arg1, uint32_t arg2, bool textured) {
  CombineFunction f;
  switch (TextureOp(op)) {
    case TextureOp::Disable: break;
    case TextureOp::SelectArg1: f.first = SourceOf(arg1); break;
    case TextureOp::SelectArg2: f.first = SourceOf(arg2); break;
    case TextureOp::Modulate:
      f.modulate = true;
      f.first = SourceOf(arg1);
      f.second = SourceOf(arg2);
      break;
  }
  bool readsTexture = f.first == CombineSource::Texture || (f.modulate && f.second == CombineSource::Texture);
  if (readsTexture && !textured) {
    f.modulate = false;
    f.first = CombineSource::Vertex;
  }
  return f;
}

bool PicturePrograms::Build() {
  Destroy();
  // Colour texture x vertex with alpha the same: most pictures, text, and a
  // scaled frame shown on the window.
  const CombineFunction textureByVertex{true, CombineSource::Texture, CombineSource::Vertex};
  mBuilt = true;
  if (!For(textureByVertex, textureByVertex)) mBuilt = false;
  return mBuilt;
}

void PicturePrograms::Destroy() {
  for (Slot& slot : mSlots) {
    if (slot.variant.program) gl.DeleteProgram(slot.variant.program);
    slot = Slot{};
  }
  mBuilt = false;
}

const PictureVariant* PicturePrograms::For(const CombineFunction& colorWanted, const CombineFunction& alphaWanted) {
  if (!mBuilt) return nullptr;
  const CombineFunction color = Ordered(colorWanted), alpha = Ordered(alphaWanted);
  Slot& slot = mSlots[size_t(IndexOf(color) * kFunctions + IndexOf(alpha))];
  if (!slot.tried) {
    slot.tried = true;
    const std::string definitions = Definitions(color, alpha);
    const GLuint program = LinkGlProgram((definitions + kVertexSource).c_str(), (definitions + kFragmentSource).c_str());
    if (program) {
      slot.variant.program = program;
      // The picture's sampler keeps unit 0, a uniform's value after linking.
      slot.variant.factor = gl.GetUniformLocation(program, "factor");
    }
  }
  return slot.variant.program ? &slot.variant : nullptr;
}

}  // namespace sys::gfx
