-- A leaf drifting down, rocking from side to side as it falls.
pVelocity = Allocate(2)
pAge = Allocate(1)
pSway = Allocate(1)
SetNumParticles(4)
SetTexture("graphics/particles/leaf")

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + Vec2(fRange(Value(-20), Value(20)), 0))
pVelocity:Init(Vec2(0, fRange(Value(30), Value(45))))
pSway:Init(fRange(Value(0), Value(6.2832)))
pColor:Init(Color(0.55, 0.75, 0.3, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pSway:Anim(pSway + fTimeScale(Value(3)))
-- Upright is an angle of -pi/2; the leaf rocks 0.35 either side of it and
-- drifts the way it leans.
pUp:Anim(f2dRotation(f2dRotation(pSway)[2] * 0.35 - 1.5708))
pPosition:Anim(pPosition + fTimeScale(pVelocity + Vec2(f2dRotation(pSway)[2] * 25, 0)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 3.5, Value(1), 0.5, Value(0))))
Anim { fExpire(fLess(Value(4), pAge)) }

local falling = false
function Update(seconds)
  if not falling then
    CreateParticles(1)
    falling = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
