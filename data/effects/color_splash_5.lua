-- The purple splash.
require("colorsplash")(0.6, 0.3, 0.78)
