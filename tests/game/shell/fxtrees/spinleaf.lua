-- Never gives control back when it steps; counts its rounds in n.
n = 0
function Update(seconds)
  while true do n = n + 1 end
end
