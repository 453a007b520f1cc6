-- The green jewel's glint.
require("crystalspark")(406, 187, 0.5, 1, 0.5)
