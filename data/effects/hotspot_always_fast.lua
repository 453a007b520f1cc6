-- A hotspot's glow once the player has a reward: brighter and quicker.
require("hotspotglow")(12, 30)
