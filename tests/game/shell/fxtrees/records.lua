-- A leaf with a megabyte of particle records: 1000 of 255 floats.
pWide = Allocate(245)
SetNumParticles(1000)
function Update(seconds) end
