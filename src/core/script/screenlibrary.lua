-- The screen library: loaded into the window script before any screen runs.
-- Screen scripts are written against these names: the constants, window
-- descriptions and style directives, the message loop, modal screens and
-- dialogs, wrappers of the engine's raw functions ("_Load", "_SetBitmap",
-- "_GetString", ...), the splash screen and a few stubs.

-- Constants

kHAlignLeft, kHAlignCenter, kHAlignRight = 0, 1, 2
kVAlignTop, kVAlignCenter, kVAlignBottom = 0, 4, 8
kNoWrap = 16
kPush, kToggle, kRadio = 0, 1, 2
kAllLayers = -1
kCenter = 80000
kMax = 160000
kDefault = 128
kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter

kGeneric = 0
kCloseWindow = 1
kDefaultAction = 2
kButtonPress = 3
kPressAnyKey = 4
kQuitNow = 5
kModalClosed = 6
kTextEditChanged = 7
kCommandOnly = 8
kSliderValChanged = 9
kSliderMouseUp = 10
kSliderPageUp = 11
kSliderPageDown = 12
kLowMemoryWarning = 13
kUserMessageBase = 1000

kCmdLine = "cmdline"
kLevel = "level"
kSubLevel = "sublevel"
kPause = "pause"
kMute = "mute"
kBreakNow = "breaknow"
kScore = "score"
kGameMode = "gamemode"
kGameOver = "gameover"
kRestartButton = "restartbutton"
kSystemMode = "systemmode"

kCheatMode = "cheatmode"
kComputerId = "computerid"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

-- Globals

gCurrentDefaultStyle = {}
gDialogWidth = 0
gDialogHeight = 0
gBeginGroup = 0
gParent = {}
idtable = {}
gCurID = 100
gReturnValue = nil
gLastMessage = nil
gClosedWindows = {}
gMessageQueue = {}
gCommandQueue = {}
gYieldResult = nil
gDeferredCommand = nil
gDialogTable = nil

-- A "parent" chain longer than this is taken to be a loop.
local kMaxStyleDepth = 64

function Push(value) table.insert(gParent, 1, value) end
function Pop() table.remove(gParent, 1) end

-- Descriptions

function Creating(typename, description) end

function DoWindow(description)
  description.beginGroup = gBeginGroup
  gBeginGroup = 0
  GenericCreate(description)
  MakeDialog(description)
  PopWindow()
end

function MakeDialog(description)
  local style = gCurrentDefaultStyle
  if description.name ~= nil and description.name ~= "" then SetWindowName(description.name) end
  for _, item in ipairs(description) do item() end
  typename = description.typename
  gCurrentDefaultStyle = style
  if typename then PostCreate(description, typename) end
end

-- Directives: each answers a function that a description's items hold.

function SetStyle(style) return function() gCurrentDefaultStyle = style end end

function AppendStyle(style)
  return function()
    style.parent = gCurrentDefaultStyle
    gCurrentDefaultStyle = style
  end
end

function ModifyStyle(style)
  return function()
    for key, value in pairs(style) do gCurrentDefaultStyle[key] = value end
  end
end

function PopStyle()
  return function()
    if gCurrentDefaultStyle.parent then gCurrentDefaultStyle = gCurrentDefaultStyle.parent end
  end
end

function BeginGroup() return function() SetBeginGroup() end end
function SelectLayer(index) return function() DoSelectLayer(index) end end
function Group(description) return function() MakeDialog(description) end end
function FitToChildren() return function() DoFitToChildren() end end
function SetDefault() return function() end end

-- Immediate functions

function SetDefaultStyle(style) gCurrentDefaultStyle = style end
function SetBeginGroup() gBeginGroup = 1 end

function GetTag(style, key, ownParents)
  local value = style[key]
  if value ~= nil and value ~= false then return value end
  local next = gCurrentDefaultStyle
  if ownParents == true then next = style.parent end
  local depth = 0
  while type(next) == "table" and depth < kMaxStyleDepth do
    value = next[key]
    if value ~= nil and value ~= false then return value end
    next = next.parent
    depth = depth + 1
  end
  return nil
end

function SetFocus(name) RealSetFocus(name) end

function DistributeX(count)
  d = {}
  divisor = count + 1
  for i = 1, count do d[i] = i / divisor * gDialogWidth end
  return d
end

function DistributeY(count)
  d = {}
  divisor = count + 1
  for i = 1, count do d[i] = i / divisor * gDialogHeight end
  return d
end

function Color(r, g, b, a) return { r / 255, g / 255, b / 255, (a or 255) / 255 } end
function FColor(r, g, b, a) return { r, g, b, a or 1 } end
function CustomCreator() end

-- The message loop: runs in the window script's coroutine.

function WaitForMessage(timeout, ignoreQueue)
  while true do
    if not ignoreQueue and #gMessageQueue > 0 then return table.remove(gMessageQueue) end
    if #gCommandQueue > 0 then
      -- Calls made while the script was busy run before it waits again: the
      -- screen one of them opens must not wait for the next message.
      local queued = table.remove(gCommandQueue)
      gYieldResult = queued()
    else
      local message, command = HandleGetMessage(timeout)
      if not command then return message end
      -- The message that came with a command is not the script's.
      gYieldResult = command()
    end
    -- A command may have waited for screens of its own and noted the close
    -- of the screen our caller waits for: the caller looks before we wait
    -- again, or it would wait for a message that may never come.
    if next(gClosedWindows) ~= nil then return nil end
  end
end

function FlushMessages()
  while HandleGetMessage(1) do end
  gCommandQueue = {}
  gMessageQueue = {}
end

function Pause(ms, anyKeyAborts)
  local stop = GetTimer() + ms
  while true do
    local left = stop - GetTimer()
    if left <= 0 then return end
    local message = WaitForMessage(left, true)
    if message then
      if anyKeyAborts == true and message.type == kPressAnyKey then return end
      table.insert(gMessageQueue, message)
    end
  end
end

function Yield(...) return coroutine.yield(...) end

-- Modal screens and dialogs

function ReadFile(file) return dofile(file) end

local function TakeReturnValue()
  local value = gReturnValue
  gReturnValue = nil
  return value
end

function WaitForCloseMessage(name)
  while true do
    if gClosedWindows[name] then
      gClosedWindows[name] = nil
      return
    end
    local message = WaitForMessage()
    if message then
      gLastMessage = message
      if message.type == kModalClosed then
        if message.name == name then return end
        gClosedWindows[message.name] = true
      end
    end
  end
end

function DoModal(file)
  local name = PushModal(file)
  ReadFile(file)
  DoFitToChildren()
  WaitForCloseMessage(name)
  return TakeReturnValue()
end

function DoMainWindow(file)
  PushModal(file)
  local depth = GetWindowDepth()
  ReadFile(file)
  DoFitToChildren()
  repeat
    gLastMessage = WaitForMessage()
  until GetWindowDepth() < depth
end

function DisplayDialog(description)
  local file = description[1]
  if file == nil or file == "" then
    DebugOut("DisplayDialog called with empty script; aborting")
    return
  end
  local name = PushModal(file)
  gDialogTable = description
  ReadFile(file)
  WaitForCloseMessage(name)
  return TakeReturnValue()
end

function SwapToModal(file)
  ClearModalChildren()
  ReadFile(file)
  DoFitToChildren()
end

function CloseWindow(value)
  PostMessage(CreateCloseMessage())
  if value ~= nil then ModalReturn(value) end
end

function ModalReturn(value) gReturnValue = value end
function PopModal(name) DoPopModal(name) end

-- Wrappers of the engine's raw functions

function GetString(label, a, b, c, d, e)
  local function Text(value)
    if value == nil then return "" end
    return tostring(value)
  end
  return _GetString(label, Text(a), Text(b), Text(c), Text(d), Text(e))
end

function SetBitmap(name, image, scale) _SetBitmap(name, image, scale or 1) end

function SetState(key, value)
  if type(value) == "boolean" then value = value and 1 or 0 end
  _SetState(tostring(key), tostring(value))
end

function RegisterHotkey(key, button)
  if key and button then _RegisterHotkey(key, button) end
end

function Load(file, group) _Load(file, group or "") end
function Unload(file, group) _Unload(file, group or "") end

local delayedUnloads = {}

function DelayedUnload(file, group) table.insert(delayedUnloads, { file, group }) end

function Flush()
  local list = delayedUnloads
  delayedUnloads = {}
  for _, entry in ipairs(list) do Unload(entry[1], entry[2]) end
end

-- Movies: the work is done outside the coroutine (gDeferredCommand).

function StartMovie(movie, translate, allowInput)
  DebugOut(movie, translate, allowInput)
  gDeferredCommand = function() return _StartMovie(movie, translate, allowInput) end
  return Yield()
end

function IsMoviePlaying()
  gDeferredCommand = function() return _IsMoviePlaying() end
  return Yield()
end

-- The splash screen: a movie, or a picture shown for a while.

function DisplaySplash(movie, image, duration)
  local name = PushModal("DisplaySplash")
  local translate = GetTag({}, "translate")
  local allowInput = GetTag({}, "allowInput")
  local disableAbort = GetTag({}, "disableAbort")
  inMovie = StartMovie(movie, translate, allowInput)
  local stop = GetTimer() + (tonumber(duration) or 0)
  if not inMovie then
    local overlay = GetTag({}, "splashoverlay") or Group({})
    if image == nil or image == "" then
      PopModal(name)
      return
    end
    MakeDialog({ Bitmap({ name = "splashimage", image = image, autoscale = true, overlay }) })
    UpdateWindow()
    Pause(50)
    UpdateWindow()
    Pause(50)
  end
  if inMovie or ImageLoaded("splashimage") then
    while true do
      local message = WaitForMessage(1)
      if not inMovie and GetTimer() >= stop then
        DebugOut("timeout!")
        break
      end
      if message then
        if message.type == kCloseWindow then break end
        if message.type == kModalClosed then
          if message.name == name then break end
          gClosedWindows[message.name] = true
        end
        if not disableAbort and message.type == kPressAnyKey then break end
      end
      if inMovie and not IsMoviePlaying() then break end
    end
  end
  if inMovie then StopMovie() end
  PopModal(name)
end

-- Stubs: services this game does without.

function FB_SetState() end
function FB_GetScreenWidth() return 0 end
function FB_GetScreenHeight() return 0 end
function FB_GetTopModalWindow() return "" end
function IsModalWindowOpen() return false end
function GetModalWindowTime() return 0 end
function Facebook_PostNewsStream() end
function Facebook_PostPhoto() end
function Facebook_FriendList() end
function FBPauseAudio() end
function Facebook_TriggerMedalPopup() end
function Facebook_StartLogin() end
function Facebook_UpdateLogin() end
function Facebook_StopLogin() end
function Facebook_StartLogout() end
function Facebook_UpdateLogout() end
function Facebook_StopLogout() end
function Facebook_IsLoggedIn() end
function Facebook_IsVersionTwo() return false end
function Facebook_SaveCurrentUser() end
function Facebook_LogoutCurrentUser() end
function Facebook_RemoveRequest() end
function SetGlobalIntPreference() end
function GetGlobalIntPreference() return 0 end
function CommitQueuedSaves() end
