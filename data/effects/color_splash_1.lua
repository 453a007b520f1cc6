-- The yellow splash.
require("colorsplash")(0.92, 0.8, 0.18)
