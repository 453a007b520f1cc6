-- Clods of earth thrown up where the spade digs in the garden, falling back
-- under gravity and fading.
pAge = Allocate(1)
SetUpGravity(260)
SetNumParticles(36)
SetTexture("graphics/particles/spark")

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(8)))
-- Angles between 3.7 and 5.7 point up and out.
pVelocity:Init(f2dRotation(fRange(Value(3.7), Value(5.7))) * fRange(Value(70), Value(150)))
pScale:Init(fRange(Value(0.4), Value(0.8)))
pColor:Init(Color(0.5, 0.33, 0.16, 1))

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.5, Value(1), 0.3, Value(0))))
Anim { fExpire(fLess(Value(0.8), pAge)) }

local thrown = false
function Update(seconds)
  if not thrown then
    CreateParticles(30)
    thrown = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
