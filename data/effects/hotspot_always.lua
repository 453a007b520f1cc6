-- A hotspot's glow.
require("hotspotglow")(6, 12)
