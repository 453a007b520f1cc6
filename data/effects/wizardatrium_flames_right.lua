-- The right fire of the wizard's atrium, rising from the top of the fire's
-- picture, clear of its words.
require("fire")(514, 258, 24, 44, 36, 0.8)
