-- The yellow jewel's glint.
require("crystalspark")(645, 236, 1, 0.95, 0.4)
