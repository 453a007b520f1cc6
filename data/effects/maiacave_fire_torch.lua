-- The torch on the cave's wall.
require("fire")(420, 76, 12, 44, 24, 0.8)
