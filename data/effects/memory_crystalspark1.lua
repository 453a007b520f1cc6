-- The blue jewel's glint.
require("crystalspark")(188, 268, 0.5, 0.7, 1)
