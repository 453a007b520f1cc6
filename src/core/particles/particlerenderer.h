#pragma once
// TParticleRenderer: how a particle system draws. The renderer also names the
// first members of every particle record (its channels, declared by Lua text
// run in the system's state), their values for a new particle, and the
// options a script may set.
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/qzlist.h"
#include "core/base/tstring.h"

class TTexture;

class TParticleRenderer {
 public:
  virtual ~TParticleRenderer() = default;
  // Draws the live records (newest first); capacity is the collection's.
  virtual void Render(const TVec3& origin, float opacity, const TQzLinkList<float*>& live, int32_t capacity) = 0;
  virtual void SetImage(const std::shared_ptr<TTexture>& texture) = 0;
  // The option's floats: as many as the script gave (1 to 4).
  virtual void SetOption(const TString& name, const float* values) = 0;
  virtual const float* GetChannelDefaults() const = 0;
  virtual int GetChannelFloatCount() const = 0;
  virtual const TString& GetChannelDeclarations() const = 0;
};
