-- The cave's big fire on the right.
require("fire")(736, 300, 56, 110, 60, 1.6)
