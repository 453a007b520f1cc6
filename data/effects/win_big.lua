-- The big win celebration (mini-games).
require("winburst")(80, 260, 1.0, 1.8)
