-- Screens of large pictures: pictures/p.png and pictures/q.png, which the
-- test makes 2048 x 2048, and pictures/small.png beside them. gShown counts
-- the pictures a screen has taken so far.

-- The looks of a picture: each one changes what its texture holds.
local kLooks = { "", "?alpha", "?noalpha", "?mipmap", "?alpha,mipmap", "?noalpha,mipmap" }

-- A screen of count image windows of one picture, under names that differ
-- only in a word that its load does not read.
function ShowUnderNames(count)
  local windows = {}
  for i = 1, count do windows[i] = Bitmap{ name = "name" .. i, image = "pictures/p.png?v" .. i } end
  PushModal("names")
  MakeDialog(windows)
end

-- A screen with an image window of every look of both pictures: twelve
-- pictures, more than the cap leaves room for.
function ShowEveryLook()
  PushModal("looks")
  gShown = 0
  for _, picture in ipairs{ "p", "q" } do
    for _, look in ipairs(kLooks) do
      DoWindow{ typename = "Bitmap", name = picture .. look, image = "pictures/" .. picture .. ".png" .. look }
      gShown = gShown + 1
    end
  end
end

-- The same pictures given later to image windows of the small one.
function ShowEveryLookLater()
  PushModal("looks")
  gShown = 0
  local names = {}
  for _, picture in ipairs{ "p", "q" } do
    for _, look in ipairs(kLooks) do
      local name = picture .. look
      DoWindow{ typename = "Bitmap", name = name, image = "pictures/small.png" }
      names[#names + 1] = { name, "pictures/" .. picture .. ".png" .. look }
    end
  end
  for _, shown in ipairs(names) do
    SetBitmap(shown[1], shown[2])
    gShown = gShown + 1
  end
end

-- A screen of the small picture alone.
function ShowSmall()
  PushModal("small")
  MakeDialog{ Bitmap{ name = "small", image = "pictures/small.png" } }
end
