-- The brush raises a little dust: a small grey-brown puff that drifts up and fades.
pAge = Allocate(1)
SetUpGravity(-20)
SetNumParticles(24)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendNormal)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(10)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.28))) * fRange(Value(10), Value(40)))
pScale:Init(fRange(Value(0.4), Value(0.9)))
pColor:Init(Color(0.62, 0.55, 0.45, 0.8))

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pScale:Anim(pScale + fTimeScale(Value(0.6)))
pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.8), 0.9, Value(0))))
Anim { fExpire(fLess(Value(0.9), pAge)) }

local started = false
function Update(seconds)
  if not started then
    CreateParticles(20)
    started = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
