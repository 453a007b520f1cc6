-- The right fire of the wizard's atrium.
require("fire")(504, 286, 36, 70, 40, 1.2)
