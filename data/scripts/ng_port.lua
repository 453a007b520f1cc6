-- The port's navigation board of sixteen tiles.
dofile("scripts/ngboard.lua")
NavBoard(NG_PortWindow, "ng_port", "graphics/ng_port/ng_port_bg")
