-- The cave's big fire on the right.
require("fire")(730, 330, 48, 90, 60, 1.4)
