-- The left fire of the wizard's atrium.
require("fire")(255, 262, 36, 70, 40, 1.2)
