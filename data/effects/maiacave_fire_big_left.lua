-- The cave's big fire on the left.
require("fire")(64, 300, 56, 110, 60, 1.6)
