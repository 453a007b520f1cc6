-- The medium win celebration, played on both sides of every win.
require("winburst")(40, 200, 0.8, 1.3)
