/*
 * Keeps named texts and passes writes and reads along a list of handlers. SetState stores first
 * and then offers the change to the handlers, while GetState starts from the stored text and lets
 * each handler replace it in turn. The handler list is separate from the instance, so handlers can
 * register before GetGameState creates one; DeleteGameState empties the list too. A change of
 * "mute" that no handler consumes also moves the sound manager's master volume.
 */
#include "core/gamestate/gamestate.h"

#include <memory>
#include <vector>

#include "core/gamestate/gamestatehandler.h"
#include "core/platform/platform.h"
#include "core/sound/soundmanager.h"

namespace {

TGameState* gInstance = nullptr;

// Handlers may add others or touch the store while they are asked, so the
// list is walked by index; a handler already shut down leaves an empty entry.
std::vector<std::unique_ptr<TGameStateHandler>>& Handlers() {
  static auto* handlers = new std::vector<std::unique_ptr<TGameStateHandler>>;
  return *handlers;
}

void ShutdownHandlers() {
  auto& handlers = Handlers();
  // The size is read again on each pass, so a handler added during another's Shutdown is shut down
  // too.
  for (size_t i = 0; i < handlers.size(); ++i) {
    if (!handlers[i]) continue;
    handlers[i]->Shutdown();
    handlers[i].reset();
  }
  handlers.clear();
}

template <typename Query>
bool AnyHandler(Query query) {
  auto& handlers = Handlers();
  for (size_t i = 0; i < handlers.size(); ++i)
    if (handlers[i] && query(*handlers[i])) return true;
  return false;
}

}  // namespace

TGameState::TGameState() = default;

TGameState::~TGameState() { ShutdownHandlers(); }

void TGameState::AddHandler(TGameStateHandler* handler) {
  if (handler) Handlers().emplace_back(handler);
}

void TGameState::SetState(const TString& key, const TString& value) {
  TString name = key;
  TString text = value;
  // The count goes through GetState, so it starts from what the handlers answer: with "7" there,
  // "++wins" stores "8" under "wins".
  if (key.View().starts_with("++")) {
    name = key.Substr(2);
    // Unsigned, so that the largest count wraps instead of overflowing.
    text = TString::Format("%d", static_cast<int>(static_cast<unsigned>(GetState(name).ToInt()) + 1u));
  }
  // Read before the new text overwrites it, as the volume step below needs both sides of the
  // change.
  auto found = mValues.find("mute");
  const int muteBefore = found != mValues.end() ? found->second.text.ToInt() : 0;
  TValue& stored = mValues[name];
  stored.text = text;
  stored.charge.Set(static_cast<size_t>(name.ByteLength() + text.ByteLength()) + TMemoryCharge::kEntryBytes);

  auto& handlers = Handlers();
  for (size_t i = 0; i < handlers.size(); ++i)
    if (handlers[i] && handlers[i]->SetState(name.CStr(), text.CStr())) return;

  if (name.View() != "mute") return;
  TSoundManager* sound = GetSoundManager();
  if (!sound) return;
  const int muteNow = text.ToInt();
  // Only a step between zero and non-zero counts: going from 1 to 2 must not save the silenced
  // volume over the real one.
  if (muteNow != 0 && muteBefore == 0) {
    mSavedMasterVolume = sound->GetVolume(-1);
    sound->SetMasterVolume(0.0f);
  } else if (muteNow == 0 && muteBefore != 0) {
    sound->SetMasterVolume(mSavedMasterVolume);
    mSavedMasterVolume = 0.0f;
  }
}

void TGameState::SetIntState(const TString& key, int value) { SetState(key, TString::Format("%d", value)); }

TString TGameState::GetState(const TString& key) {
  auto found = mValues.find(key);
  TString text = found != mValues.end() ? found->second.text : TString();
  auto& handlers = Handlers();
  for (size_t i = 0; i < handlers.size(); ++i) {
    if (!handlers[i]) continue;
    const char* answer = handlers[i]->GetState(key.CStr(), text.CStr());
    // The same pointer means the text is unchanged; another answer is copied now, before the next
    // handler is asked.
    if (answer && answer != text.CStr()) text = TString(answer);
  }
  return text;
}

bool TGameState::QueryMuteGame() {
  if (AnyHandler([](TGameStateHandler& h) { return h.QueryMuteGame(); })) return true;
  return GetState("mute").ToInt() != 0;
}

bool TGameState::QueryRestartMode() {
  return AnyHandler([](TGameStateHandler& h) { return h.QueryRestartMode(); });
}

bool TGameState::QueryJumpToMenu() {
  return AnyHandler([](TGameStateHandler& h) { return h.QueryJumpToMenu(); });
}

TGameState* GetGameState() {
  if (!gInstance && TPlatform::GetInstance()) gInstance = new TGameState;
  return gInstance;
}

void DeleteGameState() {
  // The instance answers GetGameState while its handlers shut down.
  delete gInstance;
  gInstance = nullptr;
  // Handlers added while no instance existed end here too.
  ShutdownHandlers();
}
