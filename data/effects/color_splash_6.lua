-- The green splash.
require("colorsplash")(0.25, 0.68, 0.28)
