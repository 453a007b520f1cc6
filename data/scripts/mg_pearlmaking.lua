-- The pearl-making mini-game: the parts of the jewellery are drawn by the
-- game window; under it lie the cloth and, on it, the outline of every
-- part's place with the part's number, so that the player sees where each
-- belongs.
dofile("scripts/mgscreen.lua")

-- The centre of each part's place, by kind and number, and the stand-in
-- parts' sizes. String first, then the settings, then the pearls on them.
local kPlaces = {
  { "pearlrope", 40, 16, { { 345, 96 }, { 291, 147 }, { 263, 228 }, { 300, 321 }, { 369, 365 }, { 449, 364 },
                           { 518, 324 }, { 559, 226 }, { 524, 147 }, { 469, 96 }, { 224, 384 }, { 309, 486 },
                           { 509, 486 }, { 591, 382 }, { 262, 355 }, { 351, 421 }, { 465, 419 }, { 554, 354 } } },
  { "gold", 44, 44, { { 225, 317 }, { 287, 402 }, { 409, 468 }, { 530, 403 }, { 592, 317 } } },
  { "pearl", 30, 30, { { 246, 304 }, { 309, 379 }, { 409, 409 }, { 508, 376 }, { 569, 303 } } },
}
local kNumberFont = { "fonts/default.mvec", 12, { 1, 1, 1, 0.7 } }

local under = { ScreenPicture("mg_pearlmaking_cloth", 0, 0, 800, 600, "graphics/mg_pearlmaking/mg_pearlmaking_cloth") }
for _, kind in ipairs(kPlaces) do
  local part, w, h = kind[1], kind[2], kind[3]
  for n, at in ipairs(kind[4]) do
    local base = string.format("mg_pearlmaking_%s%02d", part, n)
    local x, y = at[1] - w / 2, at[2] - h / 2
    table.insert(under, ScreenPicture("place_" .. base, x, y, w, h, "graphics/mg_pearlmaking/" .. base .. "_shape"))
    table.insert(under, ScreenText("number_" .. base, x, y, w, h, "#" .. n, kNumberFont))
  end
end

MiniGameScreen("mg_pearlmaking", under,
  MG_PearlmakingWindow{ name = "mg_pearlmakingwindow", x = 0, y = 0, w = 800, h = 600 })
