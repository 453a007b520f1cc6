-- The last of a stone turning to dust: a wider, longer cloud than a crumble.
pAge = Allocate(1)
SetUpGravity(30)
SetNumParticles(72)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendNormal)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(40)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.28))) * fRange(Value(20), Value(80)))
pScale:Init(fRange(Value(1), Value(2)))
pColor:Init(Color(0.7, 0.66, 0.58, 0.85))

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pScale:Anim(pScale + fTimeScale(Value(0.8)))
pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.85), 1.8, Value(0))))
Anim { fExpire(fLess(Value(1.8), pAge)) }

local started = false
function Update(seconds)
  if not started then
    CreateParticles(72)
    started = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
