-- The purple jewel's glint.
require("crystalspark")(530, 190, 0.8, 0.5, 1)
