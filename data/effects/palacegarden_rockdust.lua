-- Marble dust shaken loose as a piece is set on a statue: pale grains that
-- burst out around the joint, sink under a little gravity and fade.
pAge = Allocate(1)
SetUpGravity(90)
SetNumParticles(48)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendNormal)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(16)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.28))) * fRange(Value(20), Value(70)))
pScale:Init(fRange(Value(0.5), Value(1.2)))
pColor:Init(Color(0.86, 0.84, 0.78, 0.85))

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pScale:Anim(pScale + fTimeScale(Value(0.4)))
pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.85), 1.0, Value(0))))
Anim { fExpire(fLess(Value(1.0), pAge)) }

local started = false
function Update(seconds)
  if not started then
    CreateParticles(48)
    started = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
