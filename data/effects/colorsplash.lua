-- A splash where a picked thing falls into the colour pond: drops thrown up
-- and out that fall back and fade. r, g, b: the picked colour.
return function(r, g, b)
  pAge = Allocate(1)
  SetUpGravity(220)
  SetNumParticles(48)
  SetTexture("graphics/particles/spark")
  SetBlendMode(kBlendNormal)

  local origin = dLocus or Vec2(0, 0)
  pPosition:Init(origin + f2dRadius(Value(8)))
  pVelocity:Init(f2dRotation(fRange(Value(3.6), Value(5.8))) * fRange(Value(40), Value(120)))
  pScale:Init(fRange(Value(0.5), Value(1.2)))
  pColor:Init(Color(r, g, b, 0.9))

  pPosition:Anim(pPosition + fTimeScale(pVelocity))
  pAge:Anim(pAge + fTimeScale(Value(1)))
  pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.9), 0.9, Value(0))))
  Anim { fExpire(fLess(Value(0.9), pAge)) }

  local started = false
  function Update(seconds)
    if not started then
      CreateParticles(48)
      started = true
    elseif GetParticleCount() == 0 then
      Done()
    end
  end
end
