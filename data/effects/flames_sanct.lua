-- The sanctum's flames in its fire bowl. The first visit's row draws the
-- effect moved by the row's point, the other visits at the scene's origin;
-- the bowl lies where both keep the flames on the screen.
require("fire")(170, 250, 36, 56, 30, 1.0)
