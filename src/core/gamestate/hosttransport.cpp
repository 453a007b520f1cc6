/*
 * Turns a host record into twelve bytes and back, with message at offset 0, wParam at 4 and lParam
 * at 8.
 */
#include "core/gamestate/hosttransport.h"

#include "core/base/byteorder.h"

void EncodeHostRecord(const THostRecord& record, uint8_t (&bytes)[kHostRecordSize]) {
  WriteLittleEndian32(bytes, record.message);
  WriteLittleEndian32(bytes + 4, record.wParam);
  WriteLittleEndian32(bytes + 8, record.lParam);
}

bool DecodeHostRecord(const uint8_t* bytes, size_t size, THostRecord& record) {
  // A refused block leaves the record as it was.
  if (!bytes || size != kHostRecordSize) return false;
  record.message = ReadLittleEndian32(bytes);
  record.wParam = ReadLittleEndian32(bytes + 4);
  record.lParam = ReadLittleEndian32(bytes + 8);
  return true;
}
