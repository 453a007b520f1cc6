-- An effect that makes nothing and never ends.
function Update(seconds) end
