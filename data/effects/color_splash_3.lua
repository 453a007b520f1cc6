-- The blue splash.
require("colorsplash")(0.25, 0.45, 0.9)
