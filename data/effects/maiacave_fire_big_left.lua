-- The cave's big fire on the left.
require("fire")(60, 250, 48, 90, 60, 1.4)
