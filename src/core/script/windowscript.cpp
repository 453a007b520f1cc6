#include "core/script/windowscript.h"

#include <algorithm>
#include <vector>

#include "core/assets/loader.h"
#include "core/base/log.h"
#include "core/script/assetloader.h"
#include "core/script/luabinding.h"
#include "core/script/luafunction.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"
#include "core/script/luamessage.h"
#include "core/script/luathread.h"
#include "core/script/luawindowstyle.h"
#include "core/script/embeddedsources.h"
#include "core/script/luabuttonaction.h"
#include "core/widgets/button.h"
#include "core/widgets/widgettypes.h"
#include "core/widgets/xsellwindow.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"

namespace {

// Registry key of the function that makes a window type's Lua constructor.
const char kConstructorMakerKey = 0;

// The constructor of a window type records the type in its description and
// answers the function that builds it. The name is an upvalue, never text.
const char* const kConstructorMakerSource = R"lua(
return function(name)
  return function(description)
    Creating(name, description)
    description.typename = name
    return function() DoWindow(description) end
  end
end
)lua";

std::vector<TWindowScript::TSetup>& Setups() {
  static auto* setups = new std::vector<TWindowScript::TSetup>;
  return *setups;
}

// A window being built from its description. Unless kept, it goes when this
// does, also when a Lua error (the cap, which what the window took may have
// reached, or the budget) leaves the window's Init on its way to the script;
// with it go the pictures the loader still holds for it, so that nothing it
// took stays charged.
class TWindowBuild {
 public:
  explicit TWindowBuild(TWindow* window) : mWindow(window) {}
  ~TWindowBuild() { LetGo(); }
  TWindowBuild(const TWindowBuild&) = delete;
  TWindowBuild& operator=(const TWindowBuild&) = delete;

  void Keep() { mWindow = nullptr; }
  void LetGo() {
    if (!mWindow) return;
    delete mWindow;
    mWindow = nullptr;
    if (TLoader* loader = GetLoader()) loader->ReleaseFinishedJobs();
  }

 private:
  TWindow* mWindow;
};

}  // namespace

TWindowScript::TWindowScript(lua_State* state) : TScript(state) {
  lua_State* L = GetOwnState();
  if (!L) return;
  if (LoadScriptText(L, kConstructorMakerSource, std::char_traits<char>::length(kConstructorMakerSource),
                     "window types") == 0 &&
      ProtectedCall(L, 0, 1) == 0) {
    lua_pushlightuserdata(L, const_cast<char*>(&kConstructorMakerKey));
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  } else {
    lua_pop(L, 1);
  }
  RegisterFunctions();
  for (const TWidgetType& type : GetEngineWidgetTypes()) DefineWindowType(type.name, type.factory);
  LuaMessage::CreateMetatable(L);
  TButton::SetScriptHooks(&TLuaButtonAction::ReadCommand, &TLuaButtonAction::SetReturnValue);
  for (TSetup setup : Setups()) setup(*this);
  const TString& library = GetScreenLibrarySource();
  if (LoadScriptText(L, library.CStr(), static_cast<size_t>(library.ByteLength()), "gScreenInit") != 0 ||
      ProtectedCall(L, 0, LUA_MULTRET) != 0)
    WriteLog("Lua error: %s", lua_tostring(L, -1));
  lua_settop(L, 0);
}

bool TWindowScript::StartMovie(const TString& movie, bool translate, bool allowInput) {
  CloseMovie();
  mMovie = std::make_unique<TFlashHost>(movie);
  if (mMovie->Open(translate, allowInput)) return true;
  mMovie.reset();
  return false;
}

void TWindowScript::CloseMovie() {
  if (!mMovie) return;
  mMovie->Close();
  mMovie.reset();
}

TWindowScript::~TWindowScript() {
  // The coroutine may still call into this object while it unwinds.
  DeleteChild();
  CloseMovie();
  if (TWindowManager* manager = TWindowManager::Instance())
    if (manager->GetScript() == this) manager->SetScript(nullptr);
  if (lua_State* L = GetOwnState()) ProtectedCollect(L);
  mStartedLoaders.clear();
  mLoaders.clear();
}

TWindowScript* TWindowScript::Instance() {
  TWindowManager* manager = TWindowManager::Instance();
  return manager ? dynamic_cast<TWindowScript*>(manager->GetScript()) : nullptr;
}

void TWindowScript::AddSetup(TSetup setup) {
  if (!setup || std::find(Setups().begin(), Setups().end(), setup) != Setups().end()) return;
  Setups().push_back(setup);
  if (TWindowScript* script = Instance()) setup(*script);
}

void TWindowScript::DefineWindowType(const TString& name, TWindowFactory factory) {
  lua_State* L = GetOwnState();
  if (!L || name.IsEmpty()) return;
  int top = lua_gettop(L);
  lua_pushlightuserdata(L, const_cast<char*>(&kConstructorMakerKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  LuaPush(L, name);
  if (lua_isfunction(L, -2) && ProtectedCall(L, 1, 1) == 0)
    ProtectedSetField(L, LUA_GLOBALSINDEX, name.CStr());
  lua_settop(L, top);
  mWindowTypes[name] = factory;
}

TWindowFactory TWindowScript::FindWindowType(const TString& name) const {
  auto found = mWindowTypes.find(name);
  return found == mWindowTypes.end() ? nullptr : found->second;
}

void TWindowScript::RegisterManagerFunctions() {
  lua_State* L = GetOwnState();
  if (!L) return;
  DefineWindowType(GetXSellWidgetType().name, GetXSellWidgetType().factory);
  // The cross-sell functions reach the last cross-sell window made (none
  // once it is gone).
  RegisterFunction(L, "SetupXSell", +[]() {
    if (TXSellWindow* window = TXSellWindow::GetCurrent()) window->SetupXSell();
  });
  RegisterFunction(L, "LaunchGameLink", +[](int index) {
    if (TXSellWindow* window = TXSellWindow::GetCurrent()) window->LaunchGameLink(index);
  });
  RegisterFunction(L, "SetTopModalOnly", +[](bool on) {
    if (TWindowManager* manager = TWindowManager::Instance()) manager->SetTopModalOnly(on);
  });
}

// Creation stack

void TWindowScript::PushParent(TWindow* window) { mCreation.push_back(window); }

void TWindowScript::ResetParents(TWindow* window) {
  mCreation.clear();
  mCreation.push_back(window);
}

void TWindowScript::PopParent() {
  if (mCreation.size() > 1) mCreation.pop_back();
}

void TWindowScript::OnWindowDestroyed(TWindow* window) {
  std::replace(mCreation.begin(), mCreation.end(), window, static_cast<TWindow*>(nullptr));
}

void TWindowScript::AddWindow(lua_State* L, TWindow* window, const TLuaWindowStyle& style) {
  TWindow* parent = GetCreationParent();
  if (!parent) {
    // Nothing to build into: the window goes, and its closing pop stays
    // balanced.
    WriteLog("TWindowScript::AddWindow: no parent for %s", window->GetClassName());
    delete window;
    mCreation.push_back(nullptr);
    return;
  }
  while (!parent->AddChild(window, true)) {
    // Refused (and already queued for destruction): a plain window stands
    // in, so the description's children still have a parent.
    window->RemoveFlags(TWindow::kInitPending | TWindow::kPostInitPending);
    window = new TWindow;
    window->AddFlags(TWindow::kInitPending | TWindow::kPostInitPending);
  }
  TWindowBuild build(window);
  window->Init(style);
  // What the window keeps of its description beyond the texts (a label's
  // layout, its pictures) counts against the cap too: a window there is no
  // room for goes again at once, before anything else is asked of the state,
  // and the run fails.
  CheckScriptMemoryCap(L, [&build] { build.LetGo(); });
  build.Keep();
  mCreation.push_back(window);
  if (lua_State* L = style.GetStyleTable().GetLuaState()) {
    lua_pushnumber(L, window->GetWidth());
    ProtectedSetField(L, LUA_GLOBALSINDEX, "gDialogWidth");
    lua_pushnumber(L, window->GetHeight());
    ProtectedSetField(L, LUA_GLOBALSINDEX, "gDialogHeight");
  }
}

namespace {

// root->FindChild(name, -1), but not below skip (searched already), charged
// to the run of L a unit for each window looked at; a loop, so that a deep
// tree never runs the C stack short.
TWindow* FindCharged(lua_State* L, TWindow* root, const TString& name, const TWindow* skip = nullptr) {
  std::vector<TWindow*> pending{root};
  while (!pending.empty()) {
    TWindow* window = pending.back();
    pending.pop_back();
    ChargeScriptWork(L, 1);
    if (window->GetName() == name) return window;
    // Children in their list's order, as FindChild goes.
    const size_t first = pending.size();
    for (TWindow* child : window->GetChildren())
      if (child != skip) pending.push_back(child);
    std::reverse(pending.begin() + static_cast<long>(first), pending.end());
  }
  return nullptr;
}

}  // namespace

void TWindowScript::CheckWindowDepth(lua_State* L, const TWindow* parent) {
  int depth = 0;
  for (const TWindow* window = parent; window && depth < kMaxWindowDepth; window = window->GetParent()) ++depth;
  if (depth >= kMaxWindowDepth) luaL_error(L, "windows nested too deep");
}

void TWindowScript::CheckWindowCount(lua_State* L) {
  // About what making one window and setting it up costs, in loop steps.
  constexpr uint64_t kWindowWork = 1024;
  ChargeScriptWork(L, kWindowWork);
  if (TWindow::GetWindowCount() >= kMaxWindows) luaL_error(L, "too many windows");
}

TWindow* TWindowScript::FindBelow(lua_State* L, TWindow* window, const TString& name) {
  return window ? FindCharged(L, window, name) : nullptr;
}

TWindow* TWindowScript::FindInTopModal(lua_State* L, const TString& name) {
  TWindowManager* manager = TWindowManager::Instance();
  TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
  return top ? FindCharged(L, top, name) : nullptr;
}

TWindow* TWindowScript::FindUpModalChain(lua_State* L, const TString& name) {
  TWindowManager* manager = TWindowManager::Instance();
  const TWindow* searched = nullptr;
  for (TWindow* window = manager ? manager->GetTopModal() : nullptr; window; window = window->GetParent()) {
    // The window below on the chain found nothing: its subtree is not
    // searched again.
    if (TWindow* found = FindCharged(L, window, name, searched)) return found;
    searched = window;
  }
  return nullptr;
}

TWindow* TWindowScript::FindUnderCreationParent(lua_State* L, const TString& name) const {
  TWindow* parent = GetCreationParent();
  return parent ? FindCharged(L, parent, name) : nullptr;
}

// Running Lua

bool TWindowScript::DoLuaString(const TString& code) { return TScript::DoLuaString(code, -1, 0) == 0; }

bool TWindowScript::SetLabelLookup(bool on) {
  bool old = mLabelLookup;
  mLabelLookup = on;
  return old;
}

TMessage* TWindowScript::GetOfferedMessage(TMessage* message) {
  if (message && message->IsKindOf(TLuaMessageWrapper::ClassId()))
    return static_cast<TLuaMessageWrapper*>(message)->GetLuaMessage();
  return message;
}

bool TWindowScript::IsCoroutineState(lua_State* L) const {
  TLuaThread* child = GetChild();
  return child && child->GetOwnState() == L;
}

void TWindowScript::PushMessage(lua_State* L, TMessage* message) {
  if (!message) {
    LuaMessage::Push(L, new TMessage(kCommandOnly, TString()));
  } else if (message->IsKindOf(TLuaMessageWrapper::ClassId())) {
    static_cast<TLuaMessageWrapper*>(message)->PushObject(L);
    delete message;
  } else {
    LuaMessage::Push(L, message);
  }
}

void TWindowScript::AppendToQueue(lua_State* L, const char* queue) {
  ProtectedGetField(L, LUA_GLOBALSINDEX, queue);
  if (!lua_istable(L, -1)) {
    // The script broke its queue: what was to go in it is dropped.
    lua_pop(L, 2);
    return;
  }
  lua_insert(L, -2);
  lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
  lua_pop(L, 1);
}

void TWindowScript::QueueMessage(TMessage* message, TLuaFunction* command) {
  lua_State* L = GetLuaState();
  if (!L) {
    delete message;
    return;
  }
  if (IsSuspended() && mWaitState == kWaiting) {
    PushMessage(L, message);
    int count = 1;
    if (command) {
      command->Push(L);
      ++count;
    }
    if (Resume(count) != LUA_YIELD) mWaitState = kEnded;
    return;
  }
  if (message) {
    PushMessage(L, message);
    AppendToQueue(L, "gMessageQueue");
  }
  if (command) {
    command->Push(L);
    AppendToQueue(L, "gCommandQueue");
  }
}

bool TWindowScript::HasQueuedCommands() const {
  lua_State* L = GetOwnState();
  if (!L) return false;
  const int top = lua_gettop(L);
  ProtectedGetField(L, LUA_GLOBALSINDEX, "gCommandQueue");
  const bool queued = lua_istable(L, -1) && lua_objlen(L, -1) > 0;
  lua_settop(L, top);
  return queued;
}

bool TWindowScript::InjectFunction() {
  lua_State* L = GetLuaState();
  if (!L) return false;
  if (mWaitState == kWaiting && IsSuspended()) {
    lua_pushnil(L);
    lua_insert(L, -2);
    // Handed over whatever comes of it: the call must not run twice.
    Resume(2);
    return true;
  }
  AppendToQueue(L, "gCommandQueue");
  return true;
}

int TWindowScript::Resume(int argumentCount) {
  if (mWaitState != kEnded) mWaitState = kRunning;
  std::shared_ptr<bool> alive = GetAliveFlag();
  int status = TScript::Resume(argumentCount);
  if (status != LUA_YIELD || !*alive) return status;
  lua_State* main = GetOwnState();
  ProtectedGetField(main, LUA_GLOBALSINDEX, "gDeferredCommand");
  if (!lua_isfunction(main, -1)) {
    lua_pop(main, 1);
    return LUA_YIELD;
  }
  lua_pushnil(main);
  ProtectedSetField(main, LUA_GLOBALSINDEX, "gDeferredCommand");
  ProtectedGetField(main, LUA_GLOBALSINDEX, "_ALERT");
  lua_insert(main, -2);
  ProtectedCall(main, 0, 1, -2);
  lua_remove(main, -2);
  lua_State* L = GetLuaState();
  if (L == main) {
    lua_pop(main, 1);
    return LUA_YIELD;
  }
  lua_xmove(main, L, 1);
  return Resume(1);
}
