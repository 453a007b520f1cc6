-- A sweep of glints passing from left to right across the emitter, each
-- rising a little as it fades.
pAge = Allocate(1)
SetNumParticles(64)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
-- Each new glint steps 80 / 48 pixels further along the sweep.
pPosition:Init(origin + Vec2(fOpenCycle(Value(-40), Value(40), Value(48)), fRange(Value(-6), Value(6))))
pScale:Init(fRange(Value(0.5), Value(1)))
pColor:Init(Color(1, 1, 0.9, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + fTimeScale(Vec2(0, -12)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.5, Value(0))))
Anim { fExpire(fLess(Value(0.5), pAge)) }

local rate = NewParticleGenerator()
local sweeping = NewTimeout(0.8)
function Update(seconds)
  if not sweeping(seconds) then
    CreateParticles(rate(60, seconds * 1000))
  elseif GetParticleCount() == 0 then
    Done()
  end
end
