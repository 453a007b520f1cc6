#pragma once
// THostTransport: how the portal bridge reaches the host program that started
// the game. Both ways a record is a message number and two 32-bit parameters,
// the numbers a host window would get; on the wire they are three
// little-endian 32-bit numbers. Tests implement the transport.
#include <cstddef>
#include <cstdint>

// Host commands arrive, and event texts leave, under this message number.
constexpr uint32_t kHostUserMessage = 0x400;

struct THostRecord {
  uint32_t message = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
};

constexpr size_t kHostRecordSize = 12;

void EncodeHostRecord(const THostRecord& record, uint8_t (&bytes)[kHostRecordSize]);
// false for any size but kHostRecordSize.
bool DecodeHostRecord(const uint8_t* bytes, size_t size, THostRecord& record);

class THostTransport {
 public:
  virtual ~THostTransport() = default;
  // Never blocks; false when the record was dropped (the host is gone or its
  // queue is full).
  virtual bool Post(const THostRecord& record) = 0;
};
