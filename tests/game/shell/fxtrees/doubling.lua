-- At every step each effect of the tree makes another like itself.
function Update(seconds)
  CreateFx{ spec = 'doubling.lua' }
end
