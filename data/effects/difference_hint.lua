-- The difference game's hint: a ring of sparks that lights up around an
-- unfound difference, glows for a moment and fades.
pAge = Allocate(1)
SetNumParticles(60)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(30), Value(36)))
pScale:Init(fRange(Value(0.1), Value(0.18)))
pColor:Init(Color(1, 0.9, 0.4, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 1.0, Value(1), 0.8, Value(0))))
Anim { fExpire(fLess(Value(1.8), pAge)) }

local started = false
function Update(seconds)
  if not started then
    CreateParticles(60)
    started = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
