-- The fire under the cave's cauldron.
require("fire")(555, 496, 40, 36, 36, 1.0)
