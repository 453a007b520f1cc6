// The play-statistics handler on a "time.dat" and a run of game-state keys and
// values from the input, in a user-data folder of its own on a stepped clock.
// After shutdown and destruction every line of every file it wrote splits back
// into its fields (at least the block name, date, time and total), and quoting
// the fields again gives the line back; nothing outside the folder is touched.
//
// The input: a byte giving the length of "time.dat" (0 to 8 bytes; 255: no
// file), those bytes, then lines taken in pairs as key and value. Byte 0x01
// stands for LF inside a key or value. Keys of the harness itself: "!" steps
// the clock by the value's ms, "?" reads the value's key, "?q" asks the three
// queries, "$specs" sets the machine's specification text, "$link" plants a
// link to the file outside under the value's name in the folder, "$hardlink"
// a hard link to it and "$fifo" a FIFO that no one reads (a writer that waits
// for a reader hangs the run).
// The engine's own files in the folder keep their bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/platformtimer.h"
#include "core/gamestate/gamestate.h"
#include "core/gamestate/metricsline.h"
#include "core/gamestate/vardominehandler.h"
#include "core/platform/platform.h"
#include "core/settings/settings.h"
#include "support/csvrecords.h"
#include "support/fuzzinput.h"
#include "system/os/timer.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot, gUser, gVictim;
const char* const kVictimText = "a file of the player's outside the user-data folder";
std::atomic<uint32_t> gNow{0};
const char* const kEngineFiles[] = {"prefsdb.dat", "logfile.txt", "machineid.txt"};
const char* const kEngineFileText = "the engine's own bytes";

void Check(bool condition) {
  if (!condition) std::abort();
}

void RemoveRoot() {
  std::error_code ignored;
  fs::remove_all(gRoot, ignored);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The file's lines split and quoted again as the writer quotes them.
void CheckLines(const fs::path& path) {
  const std::string text = ReadFile(path);
  std::vector<CsvRecord> records;
  Check(SplitCsvRecords(text, records));
  for (const CsvRecord& record : records) {
    const std::vector<std::string>& fields = record.fields;
    Check(fields.size() >= 4);
    std::string line = QuoteBlockName(fields[0]);
    for (size_t i = 1; i < 4; ++i) line += "," + fields[i];
    for (size_t i = 4; i < fields.size(); ++i) line += "," + QuoteMetricsValue(fields[i]);
    Check(line + "\r\n" == record.line);
  }
}

std::string Unescape(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\x01') c = '\n';
  return out;
}

void Run(TGameState& state, const std::string& key, const std::string& value) {
  if (key == "!") {
    gNow += static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
  } else if (key == "?") {
    (void)state.GetState(TString(value));
  } else if (key == "?q") {
    (void)state.QueryMuteGame();
    (void)state.QueryRestartMode();
    (void)state.QueryJumpToMenu();
  } else if (key == "$specs") {
    SetConfig("specs", TString(value));
  } else if (key == "$link" || key == "$hardlink" || key == "$fifo") {
    if (value.empty() || value == "." || value == ".." || value.find('/') != std::string::npos) return;
    std::error_code ignored;
    if (key == "$link")
      fs::create_symlink(gVictim, gUser / value, ignored);
    else if (key == "$hardlink")
      fs::create_hard_link(gVictim, gUser / value, ignored);
    else
      (void)mkfifo((gUser / value).c_str(), 0600);
  } else {
    state.SetState(TString(key), TString(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where the system offers it: every run flushes "time.dat".
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string root = (base / "qzfuzz-metrics-XXXXXX").string();
  Check(mkdtemp(root.data()) != nullptr);
  gRoot = root;
  gUser = gRoot / "user";
  gVictim = gRoot / "outside" / "victim";
  std::atexit(RemoveRoot);
  fs::create_directories(gVictim.parent_path());
  std::ofstream(gVictim, std::ios::binary) << kVictimText;
  sys::os::SetMillisecondSource([] { return gNow.load(); });
  static TPlatform platform(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fs::remove_all(gUser);
  fs::create_directories(gUser);
  platformtimer::SetStart(0);
  gNow = 100000;
  FuzzInput input(data, size);
  const uint8_t timeBytes = input.Byte();
  if (timeBytes != 255) std::ofstream(gUser / "time.dat", std::ios::binary) << input.Take(timeBytes % 9);
  for (const char* name : kEngineFiles) std::ofstream(gUser / name, std::ios::binary) << kEngineFileText;

  const TString folder(gUser.string());
  TGameState::AddHandler(new TVardomineHandler(folder));
  TGameState* state = GetGameState();
  Check(state != nullptr);
  state->SetState("commondatadir", folder);
  state->SetState("userdatadir", folder);
  std::string_view rest = input.Rest();
  std::vector<std::string> lines;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    lines.push_back(Unescape(rest.substr(0, end)));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  for (size_t i = 0; i + 1 < lines.size(); i += 2) Run(*state, lines[i], lines[i + 1]);
  DeleteGameState();
  ClearConfig();

  std::set<fs::path> engineFiles;
  for (const char* name : kEngineFiles) {
    engineFiles.insert(name);
    Check(fs::is_regular_file(fs::symlink_status(gUser / name)) && ReadFile(gUser / name) == kEngineFileText);
  }
  for (const auto& entry : fs::directory_iterator(gUser)) {
    const fs::path name = entry.path().filename();
    // A hard link planted is the file outside, checked below.
    if (fs::is_regular_file(entry.symlink_status()) && name != "time.dat" && !engineFiles.count(name) &&
        fs::hard_link_count(entry.path()) == 1)
      CheckLines(entry.path());
  }
  Check(ReadFile(gVictim) == kVictimText);
  Check(std::set<fs::path>(fs::directory_iterator(gVictim.parent_path()), fs::directory_iterator()) ==
        std::set<fs::path>{gVictim});
  std::set<fs::path> top;
  for (const auto& entry : fs::directory_iterator(gRoot)) top.insert(entry.path().filename());
  Check(top == std::set<fs::path>{"user", "outside"});
  return 0;
}
