-- The functions of asset-list files, loaded into each list's private script
-- before the list runs. GetNextFile, _AddFiles, _StartAtlas and _EndAtlas
-- are the loader's own.

function DoAddFiles(mask, exclude, tree)
  file = ""
  while true do
    file = GetNextFile(mask, file, tree)
    if file == "" then break end
    _AddFiles(file, exclude, false)
  end
end

function CleanFiles(text)
  if string.sub(text, -1) == "*" then return string.sub(text, 1, -2) end
  return text
end

function Add(name) DoAddFiles(CleanFiles(name), false, false) end
function AddTree(name) DoAddFiles(CleanFiles(name), false, true) end
function Exclude(name) DoAddFiles(CleanFiles(name), true, false) end
function ExcludeTree(name) DoAddFiles(CleanFiles(name), true, true) end

function AsAtlas(group)
  return function()
    _StartAtlas(group.name or "")
    Load(group)
    _EndAtlas()
  end
end

-- A mask: a leading "-" excludes; always the whole tree.
function HandleMask(text)
  local exclude = false
  if string.sub(text, 1, 1) == "-" then
    exclude = true
    text = string.sub(text, 2)
  end
  DoAddFiles(CleanFiles(text), exclude, true)
end

function Load(list)
  for _, item in ipairs(list) do
    if type(item) == "table" then
      Load(item)
    elseif type(item) == "function" then
      item()
    else
      HandleMask(item)
    end
  end
end
