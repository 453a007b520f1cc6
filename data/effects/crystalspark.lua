-- The glint of a memory jewel for as long as the game lasts: a few small
-- sparks that flash up around the jewel and fade. x, y: the jewel's middle;
-- r, g, b: its colour.
return function(x, y, r, g, b)
  pAge = Allocate(1)
  SetNumParticles(12)
  SetTexture("graphics/particles/spark")
  SetBlendMode(kBlendAdditiveAlpha)

  local origin = (dLocus or Vec2(0, 0)) + Vec2(x, y)
  pPosition:Init(origin + f2dRadius(Value(16)))
  pScale:Init(fRange(Value(0.06), Value(0.14)))
  pColor:Init(Color(r, g, b, 0.8))

  pAge:Anim(pAge + fTimeScale(Value(1)))
  pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0), 0.3, Value(0.8), 0.9, Value(0))))
  Anim { fExpire(fLess(Value(0.9), pAge)) }

  local perSecond = NewParticleGenerator()
  function Update(seconds)
    CreateParticles(perSecond(5, seconds * 1000))
  end
end
