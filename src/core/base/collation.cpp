/*
 * Caches the collation handler on first use; setting a new lookup makes the next call search
 * again.
 */
#include "core/base/collation.h"

#include <atomic>

namespace {
std::atomic<TCollationLookup> gLookup{nullptr};
std::atomic<bool> gLookedUp{false};
std::atomic<TCollateFunction> gHandler{nullptr};
}  // namespace

void SetCollationLookup(TCollationLookup lookup) {
  gLookup.store(lookup);
  gLookedUp.store(false);
}

TCollateFunction GetCollationHandler() {
  if (!gLookedUp.load(std::memory_order_acquire)) {
    TCollationLookup lookup = gLookup.load();
    gHandler.store(lookup ? lookup() : nullptr);
    // Stored last, so a thread that sees the flag also sees the handler.
    gLookedUp.store(true, std::memory_order_release);
  }
  return gHandler.load(std::memory_order_acquire);
}
