-- The orange splash.
require("colorsplash")(0.95, 0.55, 0.12)
