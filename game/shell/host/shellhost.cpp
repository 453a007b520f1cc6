/*
 * Keeps the one host pointer that the shell's screens share, without owning it.
 */
#include "game/shell/host/shellhost.h"

namespace {
C_ShellHost* gHost = nullptr;
}

void SetShellHost(C_ShellHost* host) { gHost = host; }
C_ShellHost* GetShellHost() { return gHost; }
