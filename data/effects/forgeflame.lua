-- The first forge's fire, under the melting pot on the right, clear of the
-- anvil's words beside it.
require("fire")(688, 300, 20, 50, 36, 0.9)
