-- A small lamp flame, burning for as long as it is shown. It burns just
-- below and right of where it is attached: the room's brazier row puts it on
-- the brazier's rim, above its words; run as a scene effect, which has no
-- place of its own, it burns in the top-left corner of the screen.
require("fire")(12, 14, 14, 30, 18, 0.7)
