-- A bead threaded in the thread-beads game: a small puff of warm sparks
-- where the bead was, quick to fade.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(24)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(8)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(40), Value(110)))
pScale:Init(fRange(Value(0.2), Value(0.45)))
pColor:Init(Color(1, 0.9, 0.7, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 2.5))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.5, Value(0))))
Anim { fExpire(fLess(Value(0.5), pAge)) }

local burst = true
function Update(seconds)
  if burst then
    CreateParticles(20)
    burst = false
  elseif GetParticleCount() == 0 then
    Done()
  end
end
