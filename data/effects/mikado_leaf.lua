-- A cut branch sheds a few leaves where the scissors closed: they spring
-- out, then rock from side to side as they fall and fade.
pVelocity = Allocate(2)
pAge = Allocate(1)
pSway = Allocate(1)
SetNumParticles(6)
SetTexture("graphics/particles/leaf")

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(8)))
pVelocity:Init(f2dRotation(fRange(Value(3.6), Value(5.8))) * fRange(Value(30), Value(70)))
pSway:Init(fRange(Value(0), Value(6.2832)))
pColor:Init(Color(0.5, 0.72, 0.28, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pSway:Anim(pSway + fTimeScale(Value(3)))
-- The spring dies away and the fall takes over.
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 1.2 - Vec2(0, 60)))
pUp:Anim(f2dRotation(f2dRotation(pSway)[2] * 0.35 - 1.5708))
pPosition:Anim(pPosition + fTimeScale(pVelocity + Vec2(f2dRotation(pSway)[2] * 20, 0)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 1.6, Value(1), 0.6, Value(0))))
Anim { fExpire(fLess(Value(2.2), pAge)) }

local shed = false
function Update(seconds)
  if not shed then
    CreateParticles(6)
    shed = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
