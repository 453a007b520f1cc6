-- The hint's ring: sparks glowing on a circle around the object the hint
-- points at. It glows for a few seconds, or until the object is found: the
-- scene then clears gHintActive, and the last sparks fade.
gHintActive = true
pAge = Allocate(1)
SetNumParticles(100)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(38), Value(44)))
pScale:Init(fRange(Value(0.08), Value(0.16)))
pColor:Init(Color(0.6, 0.9, 1, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0), 0.3, Value(1), 0.6, Value(0))))
Anim { fExpire(fLess(Value(0.9), pAge)) }

local kGlowSeconds = 5
local perSecond = NewParticleGenerator()
local glowing = 0
function Update(seconds)
  if gHintActive then
    CreateParticles(perSecond(100, seconds * 1000))
    glowing = glowing + seconds
    if glowing > kGlowSeconds then gHintActive = false end
  elseif GetParticleCount() == 0 then
    Done()
  end
end
