-- The torch burning in the wizard's atrium's holder.
require("fire")(97, 44, 12, 44, 24, 0.8)
