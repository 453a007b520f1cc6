-- Makes effects that never give control back when they step.
for i = 1, 31 do
  CreateFx{ spec = 'spinleaf.lua' }
end
