-- The palace hall's three navigation boards of nine tiles.
dofile("scripts/ngboard.lua")
NavBoard(NG_PalacehallWindow, "ng_palacehall", "graphics/ng_palacehall/ng_palacehall_bg")
