-- The temple gate's four navigation boards of nine tiles.
dofile("scripts/ngboard.lua")
NavBoard(NG_TemplegateWindow, "ng_templegate", "graphics/ng_templegate/ng_templegate_bg")
