-- The orange jewel's glint.
require("crystalspark")(291, 203, 1, 0.7, 0.3)
