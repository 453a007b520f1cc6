-- The big sparkle burst when a way or a hiding place opens: the bird flying
-- down, the forge's drawer, a gate opened.
require("winburst")(48, 220, 0.9, 1.4)
