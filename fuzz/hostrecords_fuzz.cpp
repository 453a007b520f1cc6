// Host records through the host link and the portal handler, mixed with the
// game's own keys and the passing of time. The input: one byte choosing the
// command line, then chunks of a kind byte, a length byte and that many
// bytes. A host datagram goes through a real socket pair and is read as the
// link reads it; the host never closes, so the link must stay open. Every
// text the bridge posts must be whole (ended by its zero in its last record)
// and one of the host's event texts.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/platformtimer.h"
#include "core/base/tstring.h"
#include "core/gamestate/gamestate.h"
#include "core/gamestate/hosttransport.h"
#include "core/gamestate/portalbridge.h"
#include "core/platform/platform.h"
#include "platform/hostlink.h"
#include "system/os/timer.h"

namespace {

uint32_t gNow = 0;

class CheckingTransport : public THostTransport {
 public:
  bool Post(const THostRecord& record) override {
    if (record.message != kHostUserMessage) std::abort();
    const uint64_t bytes = record.wParam | static_cast<uint64_t>(record.lParam) << 32;
    for (int i = 0; i < 8; ++i) {
      const char c = static_cast<char>(bytes >> (8 * i));
      if (c == '\0') {
        CheckText();
        mOpen.clear();
        mWhole = true;
        return true;
      }
      mOpen += c;
    }
    mWhole = false;
    return true;
  }
  // Called after each step: no text may be left half posted.
  void CheckWhole() const {
    if (!mWhole) std::abort();
  }

 private:
  void CheckText() const {
    static const char* const kTexts[] = {"SessionReady(", "LoadBroadcast(", "GameBreak(", "GameReady(",
                                         "ScoreBroadcast(", "ScoreSubmit(", "GameEnd(", "GamePause(", "Restart"};
    for (const char* start : kTexts)
      if (std::string_view(mOpen).starts_with(start)) return;
    std::abort();
  }
  std::string mOpen;
  bool mWhole = true;
};

const char* const kCommandLines[] = {"-qel", "-vantu", "-dwe", "-qel -dwe", "-pq=1", "-vantu -com_interval=3", ""};
const char* const kKeys[] = {"windowmessage", "loadbroadcast", "sessionready", "cmdline",  "level",
                             "sublevel",      "pause",         "mute",         "breaknow", "score",
                             "gamemode",      "gameover",      "restartbutton", "systemmode"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  gNow = 1000;
  sys::os::SetMillisecondSource([] { return gNow; });
  platformtimer::SetStart(gNow);
  {
    TPlatform platform(nullptr);
    CheckingTransport transport;
    const char* line = kCommandLines[data[0] % (sizeof kCommandLines / sizeof *kCommandLines)];
    TPortalBridge& bridge = TPortalBridge::Get();
    bridge.SetCommandLine(line);
    bridge.SetupPortalSwitches(line);
    if (std::string_view(line).find("-pq=") != std::string_view::npos) bridge.SetupFirstMode();
    bridge.SetTransport(&transport);
    // [0] the host's end, [1] the game's, which the link takes.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) std::abort();
    char descriptor[16];
    std::snprintf(descriptor, sizeof descriptor, "%x", ends[1]);
    THostLink link;
    if (!link.Open(descriptor)) std::abort();
    TGameState* state = GetGameState();
    state->SetState("cmdline", line);

    size_t at = 1;
    while (at + 2 <= size) {
      const uint8_t kind = data[at];
      const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
      const uint8_t* bytes = data + at + 2;
      at += 2 + length;
      switch (kind % 4) {
        case 0:  // a datagram from the host
          if (send(ends[0], bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL) != static_cast<ssize_t>(length)) std::abort();
          (void)link.Poll();
          if (!link.IsOpen()) std::abort();
          break;
        case 1: {  // a game key, with the rest as its value
          if (length == 0) break;
          const char* key = kKeys[bytes[0] % (sizeof kKeys / sizeof *kKeys)];
          const std::string value(reinterpret_cast<const char*>(bytes + 1), length - 1);
          state->SetState(key, TString(value.c_str()));
          (void)state->GetState(key);
          break;
        }
        case 2: {  // time passes
          uint32_t step = 0;
          for (size_t i = 0; i < length && i < 4; ++i) step |= static_cast<uint32_t>(bytes[i]) << (8 * i);
          gNow += step;
          break;
        }
        default:
          (void)state->QueryRestartMode();
          (void)state->QueryJumpToMenu();
          (void)state->QueryMuteGame();
          (void)bridge.QueryPaused();
          break;
      }
      transport.CheckWhole();
    }
    DeleteGameState();
    TPortalBridge::Reset();
    close(ends[0]);
  }
  sys::os::SetMillisecondSource(nullptr);
  return 0;
}
