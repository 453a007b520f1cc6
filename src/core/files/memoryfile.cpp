/*
 * Keeps the registered memory blocks by number and ties each file name to its block's number.
 * Registering stores the block and points the alias at "&id"; opening parses that id, looks the
 * block up and reads its bytes in place. The alias mutex guards both maps and the id counter.
 */
#include "core/files/memoryfile.h"

#include <map>

#include "core/base/mutex.h"
#include "core/files/pathalias.h"

namespace {

// Describes the caller's bytes without owning or copying them.
struct MemoryBlock {
  const uint8_t* address;
  uint32_t size;
};

// Guarded by the alias mutex, like the names that point at the blocks.
std::map<uint32_t, MemoryBlock>& Blocks() {
  static auto* blocks = new std::map<uint32_t, MemoryBlock>;
  return *blocks;
}
std::map<std::string, uint32_t>& BlockIds() {
  static auto* ids = new std::map<std::string, uint32_t>;
  return *ids;
}
// Ids count up instead of being reused at once, so an old "&3" does not reach the block registered
// next.
uint32_t gNextBlockId = 1;

bool FindBlock(const TString& path, MemoryBlock& block) {
  if (path.ByteLength() < 2 || path.CStr()[0] != '&') return false;
  const char* digits = path.CStr() + 1;
  char* end = nullptr;
  unsigned long id = std::strtoul(digits, &end, 10);
  // At least one digit must be read and nothing may follow the number: "&12" passes, "&" and
  // "&12x" do not.
  if (end == digits || *end != 0) return false;
  TMutexLock lock(GetAliasMutex());
  auto found = Blocks().find(static_cast<uint32_t>(id));
  if (found == Blocks().end()) return false;
  block = found->second;
  return true;
}

}  // namespace

bool TMemoryFile::Open(const TString& path, int mode) {
  Close();
  MemoryBlock block{};
  if (!IsReadMode(mode) || !FindBlock(path, block)) return false;
  SetRange(block.address, block.size);
  return true;
}

void RegisterMemoryFile(const TString& name, const void* address, uint32_t size) {
  TString key = NormaliseEngineName(name);
  TMutexLock lock(GetAliasMutex());
  auto old = BlockIds().find(std::string(key.View()));
  // Registering a name again retires its old id first, so a path resolved earlier to that id no
  // longer opens.
  if (old != BlockIds().end()) {
    Blocks().erase(old->second);
    BlockIds().erase(old);
  }
  if (!address) {
    SetMemoryAlias(key, TString());
    return;
  }
  uint32_t id = gNextBlockId++;
  Blocks()[id] = {static_cast<const uint8_t*>(address), size};
  BlockIds()[std::string(key.View())] = id;
  SetMemoryAlias(key, TString::Format("&%u", id));
}
