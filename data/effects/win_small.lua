-- The small win celebration (scene puzzles).
require("winburst")(24, 140, 0.6, 1.0)
