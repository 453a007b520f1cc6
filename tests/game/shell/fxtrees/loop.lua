-- Makes child effects (leaf.lua, or the one `child` names) until stopped.
for i = 1, 1e9 do
  CreateFx{ spec = child or 'leaf.lua' }
end
