-- The celebration where a used hotspot reveals what it held.
require("winburst")(32, 170, 0.7, 1.1)
