// The window layer's script functions, registered as Lua globals of the
// window script. Missing windows and windows of the wrong kind are never Lua
// errors: the function does nothing or answers its empty value. Names are
// compared exactly.
//
#include <algorithm>
#include <cctype>
#include <string>

#include "core/assets/loader.h"
#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/script/assetloader.h"
#include "core/gamestate/gamestate.h"
#include "core/script/luabinding.h"
#include "core/script/luabuttonaction.h"
#include "core/script/lualibraries.h"
#include "core/script/luamessage.h"
#include "core/script/luastate.h"
#include "core/script/luathread.h"
#include "core/script/luawindowstyle.h"
#include "core/script/windowscript.h"
#include "core/settings/settings.h"
#include "core/strings/stringtable.h"
#include "core/widgets/button.h"
#include "core/widgets/text.h"
#include "core/windows/buttonactions.h"
#include "core/widgets/image.h"
#include "core/windows/layeredwindow.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"

namespace {

TWindowManager* Manager() { return TWindowManager::Instance(); }

// Null when the script behind L is of another kind, so each caller tests the answer before using
// it.
TWindowScript* ScriptOf(lua_State* L) { return dynamic_cast<TWindowScript*>(TScript::FromState(L)); }

// The window whose nested items are being made. It is null with an empty creation stack, and also
// when the top entry was nulled: AddWindow pushes null when it had no parent, and
// OnWindowDestroyed blanks the entries of a window that is gone.
TWindow* CreationParentOf(lua_State* L) {
  TWindowScript* script = ScriptOf(L);
  return script ? script->GetCreationParent() : nullptr;
}

// The class id is tested before the cast, and null passes through as null, so a search can be
// wrapped in this directly: not found and wrong kind look the same to the caller. AsButton and
// AsText work alike.
TImage* AsImage(TWindow* window) {
  return window && window->IsKindOf(TImage::ClassId()) ? static_cast<TImage*>(window) : nullptr;
}

TButton* AsButton(TWindow* window) {
  return window && window->IsKindOf(TButton::ClassId()) ? static_cast<TButton*>(window) : nullptr;
}

TText* AsText(TWindow* window) {
  return window && window->IsKindOf(TText::ClassId()) ? static_cast<TText*>(window) : nullptr;
}

// Raw functions read their own arguments.
TString ArgText(lua_State* L, int index) { return LuaRead<TString>(L, index); }

// Failures come back as text, not as errors: with no window named "ok" the script gets
// "ok_is_not_found", and with one of another kind "ok_is_not_a_TText_window_or_TButton". Only a
// missing manager or top modal window gives the empty text.
TString GetLabelFunction(lua_State* L, TString name) {
  TWindowManager* manager = Manager();
  if (!manager || !manager->GetTopModal()) return TString();
  TWindow* window = TWindowScript::FindInTopModal(L, name);
  if (!window) return name + "_is_not_found";
  if (TText* text = AsText(window)) return text->GetLabel();
  if (TButton* button = AsButton(window)) return button->GetLabel();
  return name + "_is_not_a_TText_window_or_TButton";
}

void SetLabelFunction(lua_State* L, TString name, TString label) {
  TWindow* window = TWindowScript::FindInTopModal(L, name);
  TText* text = AsText(window);
  TButton* button = text ? nullptr : AsButton(window);
  if (!text && !button) return;
  // One setter for both kinds, used for the new label and again to put the old one back. Exactly
  // one of text and button is set here, as the test above has returned otherwise.
  auto set = [&](const TString& to) {
    if (text)
      text->SetLabel(to);
    else
      button->SetLabel(to);
  };
  // Read before the change, since afterwards the window no longer has it to give back when the cap
  // refuses the new label.
  const TString before = text ? text->GetLabel() : button->GetLabel();
  set(label);
  // The label's layout counts against the cap beside its text, and may be
  // many times larger: one there is no room for goes again.
  CheckScriptMemoryCap(L, [&] { set(before); });
}

// SetCommand (button name, function): the function becomes the button's
// command; on anything but a button nothing is kept.
int SetCommand(lua_State* L) {
  TButton* button = AsButton(TWindowScript::FindInTopModal(L, ArgText(L, 1)));
  if (!button || !lua_isfunction(L, 2)) return 0;
  // TLuaFunction is given no stack index, so the function is copied to the top first; argument 2
  // need not be the top when the script passes more arguments.
  lua_pushvalue(L, 2);
  button->SetAction(std::make_unique<TLuaButtonAction>(std::make_unique<TLuaFunction>(L)));
  return 0;
}

// The first window of that name up the chain decides. If it is not a button the answer is false,
// even when a button of the same name lies further up.
bool GetButtonToggleStateFunction(lua_State* L, TString name) {
  TButton* button = AsButton(TWindowScript::FindUpModalChain(L, name));
  return button && button->GetToggleState();
}

// The first button of that name below each window up the modal chain.
void SetButtonToggleStateFunction(lua_State* L, TString name, bool on) {
  TWindowManager* manager = Manager();
  // The walk does not stop at a match, and each search covers the whole subtree of its window
  // again. A button below the top modal window can therefore be set several times, always to the
  // same state, and each search is charged to the run anew.
  for (TWindow* window = manager ? manager->GetTopModal() : nullptr; window; window = window->GetParent())
    if (TButton* button = AsButton(TWindowScript::FindBelow(L, window, name))) button->SetToggleState(on);
}

void RegisterHotkeyFunction(TString description, TString button) {
  TWindowManager* manager = Manager();
  // The button goes in by name and is not looked up here. Without a top modal window, or with an
  // empty description, the call is dropped.
  if (description.IsNotEmpty() && manager && manager->GetTopModal())
    manager->GetTopModal()->RegisterHotkey(description, button);
}

// Underlines the first letter of the label that matches the last character of key, whatever its
// case, and keeps the label's own spelling. With key "@x" and label "Exit" the match is at 1 and
// the result "E<u>x</u>it". The "@" form is the one StripKeyFromLabel answers.
TString TagHotKeyFunction(TString key, TString label) {
  if (key.IsEmpty()) return label;
  std::string text(label.View());
  char letter = key.View().back();
  // The cast to unsigned char is needed: tolower is undefined for negative values, which bytes of
  // non-ASCII text can be where char is signed.
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  auto found = std::find_if(text.begin(), text.end(), [&](char c) { return lower(c) == lower(letter); });
  if (found == text.end()) return label;
  size_t at = static_cast<size_t>(found - text.begin());
  return TString(text.substr(0, at) + "<u>" + text[at] + "</u>" + text.substr(at + 1));
}

void SetBitmapFunction(lua_State* L, TString name, TString image, float scale) {
  // A script's pictures come from the data, as its script files do.
  if (image.IsNotEmpty() && !IsDataPictureName(image, "SetBitmap")) return;
  TImage* window = AsImage(TWindowScript::FindInTopModal(L, name));
  if (!window) return;
  // This holds a reference to the old picture, so it is still there to put back if the cap refuses
  // the new one. The scale is kept along with it, as SetTexture replaces both.
  const std::shared_ptr<TTexture> before = window->GetTexture();
  const float beforeScale = window->GetScale();
  window->SetTexture(TTexture::Get(image), scale);
  // A picture the script's call made counts against its cap: one there is
  // no room for goes again, with what the loader still holds of it.
  CheckScriptMemoryCap(L, [&] {
    window->SetTexture(before, beforeScale);
    if (TLoader* loader = GetLoader()) loader->ReleaseFinishedJobs();
  });
}

void SetPositionFunction(lua_State* L, TString name, int32_t x, int32_t y) {
  TWindow* window = TWindowScript::FindInTopModal(L, name);
  if (!window) return;
  // Each axis is resolved against the sizes of this moment. A later change of the parent's or the
  // window's size is not followed by this call, so a script sets the size before the position.
  window->SetPosition(TWindow::ResolveCoord(x, window->GetParentWidth(), window->GetWidth()),
                      TWindow::ResolveCoord(y, window->GetParentHeight(), window->GetHeight()));
}

// Splits a label at its first "&" and answers two values, the label without it and the key:
// "&Save" gives "Save" and "@S". Without an "&", or with one at the very end, the key is empty.
// Later ones stay in the label.
int StripKeyFromLabel(lua_State* L) {
  std::string label(ArgText(L, 1).View());
  std::string key;
  size_t at = label.find('&');
  if (at != std::string::npos) {
    label.erase(at, 1);
    // After the erase, at is the index of the character that followed the "&". Only one byte is
    // taken, so a byte of 128 or more, which would be a piece of a longer UTF-8 character, gives
    // no key.
    if (at < label.size() && static_cast<unsigned char>(label[at]) < 128) key = std::string("@") + label[at];
  }
  LuaPush(L, TString(label));
  LuaPush(L, TString(key));
  return 2;
}

int SetWindowName(lua_State* L) {
  // The name goes to the window being described, not to one found by name, so the script calls
  // this before PopWindow takes that window off the creation stack.
  if (TWindow* parent = CreationParentOf(L)) parent->SetName(ArgText(L, 1));
  return 0;
}

void FillRectFunction(TLuaTable* rect, TLuaTable* color) {
  // The tables hold left, top, right and bottom at 1 to 4, and the colour's parts likewise; an
  // entry that is missing counts as 0.
  TRect area(static_cast<int32_t>(rect->GetNumber(1, 0)), static_cast<int32_t>(rect->GetNumber(2, 0)),
             static_cast<int32_t>(rect->GetNumber(3, 0)), static_cast<int32_t>(rect->GetNumber(4, 0)));
  TColor fill(static_cast<float>(color->GetNumber(1, 0)), static_cast<float>(color->GetNumber(2, 0)),
              static_cast<float>(color->GetNumber(3, 0)), static_cast<float>(color->GetNumber(4, 0)));
  TWindowManager* manager = Manager();
  if (manager && manager->GetRoot()) {
    const TRect& root = manager->GetRoot()->GetRect();
    // Cuts the area down to the root window: left and top take the larger value, right and bottom
    // the smaller. An area of (-10, 0, 900, 50) in a root of (0, 0, 800, 600) becomes (0, 0, 800,
    // 50).
    area = TRect(std::max(area.left, root.left), std::max(area.top, root.top), std::min(area.right, root.right),
                 std::min(area.bottom, root.bottom));
  }
  TRenderer* renderer = GetRenderer();
  // The push and the pop must stay paired around the fill, or the clip would hold for whatever is
  // drawn next.
  renderer->PushClipRect(area);
  renderer->FillRect(area, fill);
  renderer->PopClipRect();
}

double GetTimerFunction() { return TPlatform::GetTimer(); }

// The preferences key is no script's business.
TString GetConfigFunction(TString key, TString defaultValue) {
  // A key that scripts may not read gives the caller's own default, without the setting being
  // looked up.
  return IsScriptReadableConfig(key) ? GetConfig(key, defaultValue) : defaultValue;
}

// The test for readable keys comes first, so a withheld setting is answered as false without being
// consulted.
bool IsEnabledFunction(TString key) { return IsScriptReadableConfig(key) && IsEnabled(key); }

int DoSelectLayer(lua_State* L) {
  TWindow* parent = CreationParentOf(L);
  // The cast needs the class test before it: the creation parent can be a window of any type. For
  // one without layers the call does nothing.
  if (parent && parent->IsKindOf(TLayeredWindow::ClassId()))
    static_cast<TLayeredWindow*>(parent)->SelectLayer(LuaRead<int32_t>(L, 1));
  return 0;
}

bool SetWindowVisibleFunction(lua_State* L, TString name, bool visible) {
  TWindow* window = TWindowScript::FindUpModalChain(L, name);
  if (!window) return false;
  uint32_t flags = window->GetFlags();
  // Only the visible bit changes; the window's other flags are written back as they were.
  window->SetFlags(visible ? flags | TWindow::kVisible : flags & ~TWindow::kVisible);
  // Hiding a window is no mouse movement, so one with button actions is told here that the mouse
  // has left it.
  if (!visible && dynamic_cast<TButtonActions*>(window)) window->OnMouseLeave();
  if (TWindowManager* manager = Manager()) manager->Invalidate();
  return true;
}

int PopWindow(lua_State* L) {
  // Closes the nesting that AddWindow opened, so the script owes one call for each window it made
  // that way. PopParent keeps the last entry, so an extra call cannot empty the stack.
  if (TWindowScript* script = ScriptOf(L)) script->PopParent();
  return 0;
}

int RealSetFocus(lua_State* L) {
  TWindowScript* script = ScriptOf(L);
  TWindowManager* manager = Manager();
  // The search starts at the creation parent itself and goes down. When nothing has the name, null
  // is handed to SetFocus.
  if (script && manager) manager->SetFocus(script->FindUnderCreationParent(L, ArgText(L, 1)));
  return 0;
}

void StringToClipboardFunction(TString text) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->StringToClipboard(text);
}

void UpdateWindowFunction() {
  if (TWindowManager* manager = Manager()) manager->Invalidate();
}

// The new modal window goes below the top one: its place on the screen is
// worked out through every window above it.
TString PushModalFunction(lua_State* L, TString name) {
  TWindowManager* manager = Manager();
  if (!manager) return TString();
  // These checks and the charge can end the run with a Lua error, so they all come before the new
  // window: nothing owns it until PushModal takes it, and an error in between would leak it.
  TWindowScript::CheckWindowDepth(L, manager->GetTopModal());
  TWindowScript::CheckWindowCount(L);
  ChargeScriptWork(L, static_cast<uint64_t>(manager->GetModalStack().size()));
  auto* modal = new TModalWindow;
  modal->SetName(name);
  manager->PushModal(modal);
  // The serial string, not the name, is answered; CreateCloseMessage puts the same kind of string
  // in its message.
  return modal->GetSerialString();
}

void ClearModalChildrenFunction() {
  TWindowManager* manager = Manager();
  TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
  // The top modal window itself stays on the stack. It only loses its tasks and children and goes
  // back to zero size and position, so that it can be filled again.
  if (!top) return;
  top->ClearTasks();
  top->DeleteChildren();
  top->SetSize(0, 0);
  top->SetPosition(0, 0);
}

double GetWindowDepthFunction(lua_State* L) {
  TWindowManager* manager = Manager();
  int depth = 0;
  // Counts the top modal window and every window above it: 0 without a modal window, 2 for one
  // directly under a root that has no parent. The charge follows the walk because the number of
  // steps is known only then.
  for (TWindow* window = manager ? manager->GetTopModal() : nullptr; window; window = window->GetParent()) ++depth;
  ChargeScriptWork(L, static_cast<uint64_t>(depth));
  return depth;
}

// The modal chain is searched for the name, and popped down to it.
void DoPopModalFunction(lua_State* L, TString name) {
  TWindowManager* manager = Manager();
  if (!manager) return;
  // Charged before the pop, so that a run which ends here for its budget has not changed the modal
  // stack.
  ChargeScriptWork(L, static_cast<uint64_t>(manager->GetModalStack().size()));
  manager->DoPopModal(name);
}

// The text a message carries is held against the script's memory cap.
int CreateNamedMessage(lua_State* L) { return LuaMessage::CreateNamed(L, LuaRead<int32_t>(L, 1), ArgText(L, 2)); }

int CreateCloseMessage(lua_State* L) {
  TWindow* parent = CreationParentOf(L);
  // The message names its window by serial string, taken now. It must therefore be made while that
  // window is still the creation parent; without one the string is empty.
  LuaMessage::Push(L, new TMessage(kCloseWindow, parent ? parent->GetSerialString() : TString()));
  return 1;
}

// PostMessage and PostMessageToParent: the message object on the stack top
// goes to the window manager's queue as a wrapper that keeps it alive.
int PostMessageWith(lua_State* L, bool toParent) {
  TWindowManager* manager = Manager();
  // The stack size is tested first, since index -1 refers to nothing on an empty stack.
  if (lua_gettop(L) == 0 || !LuaMessage::ToMessage(L, -1)) {
    WriteLog("PostMessage: the argument is not a message");
    return 0;
  }
  if (!manager) return 0;
  // Made only once the manager is known to exist, as it is the manager's queue that takes the
  // wrapper over.
  auto* wrapper = new TLuaMessageWrapper(L);
  // The target is fixed when the message is posted: the parent of the modal window that is on top
  // now, not of the one on top when the message is delivered.
  if (toParent) wrapper->SetTarget(manager->GetTopModal() ? manager->GetTopModal()->GetParent() : nullptr);
  manager->PostMessage(wrapper);
  return 0;
}

int PostMessageFunction(lua_State* L) { return PostMessageWith(L, false); }
int PostMessageToParentFunction(lua_State* L) { return PostMessageWith(L, true); }

// A "#" label gives its rest; any other is looked up in the string table
// (the label itself without one).
TString GetStringFunction(TString label, TString a1, TString a2, TString a3, TString a4, TString a5) {
  // "#Play" gives "Play" at once; the texts a1 to a5 play a part only when a string table is
  // asked.
  if (label.View().starts_with("#")) return label.Substr(1);
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  return table ? table->GetString(label, a1, a2, a3, a4, a5) : label;
}

// The game-state store's functions, on the store of the moment.
TString GetStateFunction(TString key) {
  // Without a store a read gives the empty text, a write is dropped, and the queries below answer
  // false.
  TGameState* state = GetGameState();
  return state ? state->GetState(key) : TString();
}

void SetStateFunction(TString key, TString value) {
  if (TGameState* state = GetGameState()) state->SetState(key, value);
}

bool QueryMuteGameFunction() {
  TGameState* state = GetGameState();
  return state && state->QueryMuteGame();
}

bool QueryRestartModeFunction() {
  TGameState* state = GetGameState();
  return state && state->QueryRestartMode();
}

bool QueryJumpToMenuFunction() {
  TGameState* state = GetGameState();
  return state && state->QueryJumpToMenu();
}

// The movie player belongs to the window script (one per process).
TWindowScript* MovieScript() {
  TWindowManager* manager = Manager();
  return manager ? dynamic_cast<TWindowScript*>(manager->GetScript()) : nullptr;
}

// The player while its movie plays, else null.
TFlashHost* PlayingMovie() {
  TWindowScript* script = MovieScript();
  TFlashHost* movie = script ? script->GetMovie() : nullptr;
  // A host that exists but is not playing counts as none here, so the variable functions then
  // answer the default or false.
  return movie && movie->IsPlaying() ? movie : nullptr;
}

bool StartMovieFunction(TString movie, bool translate, bool allowInput) {
  TWindowScript* script = MovieScript();
  // StartMovie closes the earlier movie before it tries the new one, so after false no movie is
  // left, not even the one that was playing.
  return script && script->StartMovie(movie, translate, allowInput);
}

bool IsMoviePlayingFunction() { return PlayingMovie() != nullptr; }

bool IsMovieReadyFunction() {
  TWindowScript* script = MovieScript();
  // True while there is a host at all, playing or not. A host that failed to open was deleted by
  // StartMovie, so one that is left has been opened.
  return script && script->GetMovie();
}

void StopMovieFunction() {
  if (TWindowScript* script = MovieScript()) script->CloseMovie();
}

TString GetMovieVariableFunction(TString name, TString defaultValue) {
  TFlashHost* movie = PlayingMovie();
  return movie ? movie->GetVariable(name, defaultValue) : defaultValue;
}

bool SetMovieVariableFunction(TString name, TString value) {
  TFlashHost* movie = PlayingMovie();
  if (!movie) return false;
  movie->SetVariable(name, value);
  return true;
}

bool ImageLoadedFunction(lua_State* L, TString name) {
  TImage* image = AsImage(TWindowScript::FindInTopModal(L, name));
  // False for a missing window, for one that is not an image and for an image without a texture;
  // the script cannot tell these apart.
  return image && image->GetTexture() != nullptr;
}

int DestroyWindow(lua_State* L) {
  TWindowScript* script = ScriptOf(L);
  TWindow* window = script ? script->FindUnderCreationParent(L, ArgText(L, 1)) : nullptr;
  if (!window) return 0;
  // Taken out of the tree first, so that searches by name no longer meet the window, whenever the
  // manager gets to destroying it.
  if (TWindow* parent = window->GetParent()) parent->RemoveChild(window);
  if (TWindowManager* manager = Manager())
    manager->SafeDestroyWindow(window);
  return 0;
}

int DoFitToChildren(lua_State* L) {
  // Fits to the children there are at this moment, so it belongs after the nested items of the
  // description.
  if (TWindow* parent = CreationParentOf(L)) parent->FitToChildren();
  return 0;
}

// The second half of building a window, after GenericCreate and the nested items. It works on the
// creation-stack top, so it must come before the PopWindow of the same description, or the parent
// would get this window's style.
int PostCreate(lua_State* L) {
  CheckScriptStack(L);
  TWindow* parent = CreationParentOf(L);
  if (!parent) return 0;
  // Declared before the table and the style, so it ends after both; the description is a bare
  // pointer that is not freed here.
  luabinding::TCallScope scope(L);
  TLuaTable* description = TLuaTable::FromArgument(L, 1);
  TLuaWindowStyle style(*description, L);
  parent->PostChildrenInit(style);
  return 0;
}

}  // namespace

// Runs in the constructor before the window types, the setups and the screen library, so that all
// of these find the globals in place. Functions of the form int(lua_State*) read their own
// arguments and return the number of results; for the others the binding converts arguments and
// result.
void TWindowScript::RegisterFunctions() {
  // The constructor has already returned if there is no state, so L is not tested again.
  lua_State* L = GetOwnState();
  // Functions registered with this work on the members of this one object, so they may be called
  // only while it lives; the destructor ends the coroutine before the members go.
  RegisterFunction(L, "LoaderReset", this, &TWindowScript::LoaderReset);
  RegisterFunction(L, "_Load", this, &TWindowScript::Load);
  RegisterFunction(L, "_Unload", this, &TWindowScript::Unload);
  RegisterFunction(L, "PostCreate", &PostCreate);
  RegisterFunction(L, "GetLabel", &GetLabelFunction);
  RegisterFunction(L, "_RegisterHotkey", &RegisterHotkeyFunction);
  RegisterFunction(L, "SetLabel", &SetLabelFunction);
  RegisterFunction(L, "TagHotKey", &TagHotKeyFunction);
  RegisterFunction(L, "_SetBitmap", &SetBitmapFunction);
  RegisterFunction(L, "SetPosition", &SetPositionFunction);
  RegisterFunction(L, "SetCommand", &SetCommand);
  RegisterFunction(L, "StripKeyFromLabel", &StripKeyFromLabel);
  RegisterFunction(L, "SetWindowName", &SetWindowName);
  RegisterFunction(L, "FillRect", &FillRectFunction);
  RegisterFunction(L, "GetTimer", &GetTimerFunction);
  RegisterFunction(L, "GetConfig", &GetConfigFunction);
  RegisterFunction(L, "IsEnabled", &IsEnabledFunction);
  RegisterFunction(L, "DoSelectLayer", &DoSelectLayer);
  RegisterFunction(L, "SetWindowVisible", &SetWindowVisibleFunction);
  RegisterFunction(L, "GetButtonToggleState", &GetButtonToggleStateFunction);
  RegisterFunction(L, "SetButtonToggleState", &SetButtonToggleStateFunction);
  RegisterFunction(L, "PopWindow", &PopWindow);
  RegisterFunction(L, "RealSetFocus", &RealSetFocus);
  RegisterFunction(L, "StringToClipboard", &StringToClipboardFunction);
  RegisterFunction(L, "UpdateWindow", &UpdateWindowFunction);
  RegisterFunction(L, "PushModal", &PushModalFunction);
  RegisterFunction(L, "ClearModalChildren", &ClearModalChildrenFunction);
  RegisterFunction(L, "GetWindowDepth", &GetWindowDepthFunction);
  RegisterFunction(L, "DoPopModal", &DoPopModalFunction);
  RegisterFunction(L, "HandleGetMessage", this, &TWindowScript::HandleGetMessage);
  RegisterFunction(L, "GenericCreate", this, &TWindowScript::GenericCreate);
  RegisterFunction(L, "CreateNamedMessage", &CreateNamedMessage);
  RegisterFunction(L, "CreateCloseMessage", &CreateCloseMessage);
  RegisterFunction(L, "PostMessage", &PostMessageFunction);
  RegisterFunction(L, "PostMessageToParent", &PostMessageToParentFunction);
  RegisterFunction(L, "_GetString", &GetStringFunction);
  RegisterFunction(L, "_StartMovie", &StartMovieFunction);
  RegisterFunction(L, "_IsMoviePlaying", &IsMoviePlayingFunction);
  RegisterFunction(L, "IsMovieReady", &IsMovieReadyFunction);
  RegisterFunction(L, "StopMovie", &StopMovieFunction);
  RegisterFunction(L, "GetMovieVariable", &GetMovieVariableFunction);
  RegisterFunction(L, "SetMovieVariable", &SetMovieVariableFunction);
  RegisterFunction(L, "ImageLoaded", &ImageLoadedFunction);
  RegisterFunction(L, "DestroyWindow", &DestroyWindow);
  RegisterFunction(L, "DoFitToChildren", &DoFitToChildren);
  RegisterFunction(L, "GetState", &GetStateFunction);
  RegisterFunction(L, "_SetState", &SetStateFunction);
  RegisterFunction(L, "QueryMuteGame", &QueryMuteGameFunction);
  RegisterFunction(L, "QueryRestartMode", &QueryRestartModeFunction);
  RegisterFunction(L, "QueryJumpToMenu", &QueryJumpToMenuFunction);
}

int TWindowScript::GenericCreate(lua_State* L) {
  // A description's metamethods may build windows again, from inside this.
  CheckScriptStack(L);
  // Both checks raise before a window exists, so nothing has to be undone. A parent with 99
  // windows above it counts as 100 and is refused. With no parent the depth is not checked, as
  // AddWindow then deletes the window anyway.
  if (TWindow* parent = GetCreationParent()) CheckWindowDepth(L, parent);
  CheckWindowCount(L);
  luabinding::TCallScope scope(L);
  TLuaTable* description = TLuaTable::FromArgument(L, 1);
  TLuaWindowStyle style(*description, L);
  // The type's Lua constructor wrote this field into the description. If it is missing, the empty
  // name is looked up like any other.
  TString type = style.GetString("typename", TString());
  TWindowFactory factory = FindWindowType(type);
  TWindow* window = factory ? factory() : nullptr;
  if (!window) {
    // The description's children and its closing pop still need a window.
    WriteLog("GenericCreate: no window type %s; a plain window stands in", type);
    window = new TWindow;
  }
  // Set before AddWindow, which starts the initialisation; a plain window that replaces a refused
  // one gets the same two flags there.
  window->AddFlags(TWindow::kInitPending | TWindow::kPostInitPending);
  // AddWindow takes the window over and may delete it or put another in its place, so the pointer
  // must not be used after this.
  AddWindow(L, window, style);
  return 0;
}

// The wait of a screen's script. A number as argument 1 asks to be woken after that time even
// without a message; anything else, also a numeric string such as "100", waits for messages and
// commands alone.
int TWindowScript::HandleGetMessage(lua_State* L) {
  if (lua_type(L, 1) == LUA_TNUMBER)
    SetTiming(LuaRead<int32_t>(L, 1), kFromRun);
  else
    Unschedule();
  // From here on QueueMessage and InjectFunction resume the coroutine directly instead of filling
  // the queues. A call from another state must not claim that, as there is no waiting coroutine
  // behind it.
  if (IsCoroutineState(L)) mWaitState = kWaiting;
  lua_getglobal(L, "gYieldResult");
  // The one value pushed above goes out with the wait. The timing and the wait state have to be
  // set before this, since the result is returned to Lua as it is and nothing here runs
  // afterwards.
  return TLuaThread::Wait(L, 1);
}

int TWindowScript::LoaderReset(lua_State*) {
  // Only the list of bare pointers is emptied. The loaders belong to mLoaders and stay there, with
  // what they hold, until Unload.
  mStartedLoaders.clear();
  return 0;
}

int TWindowScript::Load(lua_State* L) {
  TString list = ArgText(L, 1);
  TString group = ArgText(L, 2);
  TString key = list + ":" + group;
  // Makes an empty entry for a new key. A second call with the same list and group finds the
  // loader already there, so it is reused and not charged or listed again.
  TLoaderEntry& entry = mLoaders[key];
  if (!entry.loader) {
    entry.loader = std::make_unique<TAssetLoader>();
    // The key's bytes, the loader object and a fixed share for the map entry: for "ui:main" that
    // is 7 plus the two constants.
    entry.charge.Set(static_cast<size_t>(key.ByteLength()) + sizeof(TAssetLoader) + TMemoryCharge::kEntryBytes);
    mStartedLoaders.push_back(entry.loader.get());
  }
  // The bare pointer is kept to recognise this loader afterwards; entry may refer to an erased map
  // entry once the list's script has run.
  TAssetLoader* running = entry.loader.get();
  running->LoadList(list, group);
  // The list's script may have unloaded its own key meanwhile.
  auto found = mLoaders.find(key);
  // The key alone is not enough: the script may have unloaded it and loaded it again, which puts
  // another loader under the same key.
  if (found != mLoaders.end() && found->second.loader.get() == running) running->Start(L);
  return 0;
}

int TWindowScript::Unload(lua_State* L) {
  // Must be built just as in Load, or the entry is not found. An unknown key is ignored.
  TString key = ArgText(L, 1) + ":" + ArgText(L, 2);
  auto found = mLoaders.find(key);
  if (found == mLoaders.end()) return 0;
  // The loader goes with its key, and with it the assets it held.
  std::erase(mStartedLoaders, found->second.loader.get());
  // Last, because this destroys the loader, and the list must not be left with a pointer to it.
  mLoaders.erase(found);
  return 0;
}
