// Model files: the bytes scanned for what reading them costs and parsed as a
// P3dFile (required fields or not), every mesh, skin, skeleton and skeletal
// animation built, then animations sampled at odd times, skeletons posed by
// them, skins deformed, all saved again. The scan must turn away exactly
// what the parse does, the parse's arena never grows past what the scan
// told, and under AddressSanitizer the parse and the builders together never hold
// more heap than the scan told.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/models/p3dbytes.h"
#include "support/heappeak.h"
#include "support/p3dexercise.h"

namespace {

const TString kBaseName = "fuzz/model";
// What the builders' log lines take while they are written.
constexpr int64_t kSlack = 64 << 10;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  HeapPeak::InstallHooks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TP3dCost cost = MeasureP3dBytes(bytes, size_t(kBaseName.ByteLength()));
  P3dItems items;
  {
    HeapPeak peak;
    google::protobuf::Arena arena(P3dArenaOptions());
    const VxProtoBuf::P3dFile* file = ParseP3dBytes(bytes, arena, false);
    const bool parsed = file != nullptr;
    if (parsed != cost.wellFormed) {
      std::fprintf(stderr, "the scan says %s, the parse %s\n", cost.wellFormed ? "yes" : "no", parsed ? "yes" : "no");
      __builtin_trap();
    }
    if (!parsed) return 0;
    if (int64_t(arena.SpaceAllocated()) > cost.arenaBytes) {
      std::fprintf(stderr, "the parse took %lld bytes of arena, the scan told %lld\n",
                   (long long)arena.SpaceAllocated(), (long long)cost.arenaBytes);
      __builtin_trap();
    }
    items = BuildP3dItems(*file, kBaseName);
    if (peak.Measuring() && peak.Bytes() > cost.heapBytes + kSlack) {
      std::fprintf(stderr, "parsed and built in %lld bytes, the scan told %lld\n", (long long)peak.Bytes(),
                   (long long)cost.heapBytes);
      __builtin_trap();
    }
  }
  ExerciseP3dItems(items);
  return 0;
}
