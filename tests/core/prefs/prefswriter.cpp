// Commits step after step of the crash-test state into the preferences of the
// user-data folder given, printing each step once it is committed, until it is
// killed.
#include <cstdio>

#include "core/files/pathalias.h"
#include "core/settings/settings.h"
#include "crashstate.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  SetDataFolders(argv[1], "", "");
  SetConfig("encryptionkey", crashstate::kKey);
  TPrefsDB db(true);
  int n = db.GetInt("counter", 0, kPrefsGlobals);
  for (;;) {
    crashstate::Write(db, ++n);
    db.Flush();
    std::printf("%d\n", n);
    std::fflush(stdout);
  }
}
