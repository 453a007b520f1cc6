-- The red splash.
require("colorsplash")(0.85, 0.2, 0.2)
