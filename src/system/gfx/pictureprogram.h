#pragma once
// The picture programs: GLSL 1.20 for coloured, textured vertices without
// lighting (the layouts with a colour), in place of the fixed-function
// pipeline. One source is built as a variant per pair of stage 0's colour and
// alpha functions, each computing only its own functions, so that a software
// driver generates code as short as for the fixed-function state it stands
// for. The engine's layouts use a handful; each is linked at its first use,
// and the driver caches them on disk. Internal.
#include <array>

#include "system/gfx/glapi.h"
#include "system/gfx/gfxtypes.h"

namespace sys::gfx {

// Where an argument of stage 0 comes from.
enum class CombineSource { Texture, Factor, Vertex };

// One of stage 0's two functions (colour or alpha): the first source, or the
// product of both.
struct CombineFunction {
  bool modulate = false;
  CombineSource first = CombineSource::Vertex;
  CombineSource second = CombineSource::Vertex;
};

// What stage 0 computes for an operation and its arguments. Stage 0's
// current colour is the vertex colour; without a texture an operation that
// reads it passes the vertex colour on.
CombineFunction StageFunction(uint32_t op, uint32_t arg1, uint32_t arg2, bool textured);

// One linked variant.
struct PictureVariant {
  GLuint program = 0;
  GLint factor = -1;  // -1 when its functions do not read the factor
};

class PicturePrograms {
 public:
  // Links the variant the engine's pictures draw with most; false (and no
  // programs) when the driver refuses GLSL.
  bool Build();
  void Destroy();
  bool Built() const { return mBuilt; }
  // The variant for the two functions, linked now at its first use; null
  // when it does not link (that pair then draws under fixed function).
  const PictureVariant* For(const CombineFunction& color, const CombineFunction& alpha);

 private:
  // Functions count 12: a select of one of three sources, or the product of
  // two (either order, 9).
  static constexpr int kFunctions = 12;
  struct Slot {
    PictureVariant variant;
    bool tried = false;
  };
  std::array<Slot, kFunctions * kFunctions> mSlots{};
  bool mBuilt = false;
};

}  // namespace sys::gfx
