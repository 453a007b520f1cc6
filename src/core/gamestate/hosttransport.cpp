#include "core/gamestate/hosttransport.h"

namespace {

void PutWord(uint8_t* at, uint32_t word) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t GetWord(const uint8_t* at) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(at[i]) << (8 * i);
  return word;
}

}  // namespace

void EncodeHostRecord(const THostRecord& record, uint8_t (&bytes)[kHostRecordSize]) {
  PutWord(bytes, record.message);
  PutWord(bytes + 4, record.wParam);
  PutWord(bytes + 8, record.lParam);
}

bool DecodeHostRecord(const uint8_t* bytes, size_t size, THostRecord& record) {
  if (!bytes || size != kHostRecordSize) return false;
  record.message = GetWord(bytes);
  record.wParam = GetWord(bytes + 4);
  record.lParam = GetWord(bytes + 8);
  return true;
}
