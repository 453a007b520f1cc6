/*
 * Turns a stage's progress record into a fixed block of bytes and back. Put and Take move the
 * caller's pointer on by four, so both functions must go through the fields in the same order. The
 * size adds up as 4 + 30 * 16 + 12 + 120 * 4 + 4 = 980; a new field changes it and makes older
 * saves unreadable.
 */
#include "game/shell/progress/stageprogress.h"

#include <cstring>

namespace {

void Put(uint8_t*& out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) *out++ = static_cast<uint8_t>(v >> (8 * i));
}

int32_t Take(const uint8_t*& in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(*in++) << (8 * i);
  return static_cast<int32_t>(v);
}

}  // namespace

void StoreStageProgress(const StageProgress& record, uint8_t* out) {
  std::memset(out, 0, kStageProgressBytes);
  Put(out, record.stageIndex);
  for (const WantedItem& item : record.wanted) {
    Put(out, item.elementIndex);
    Put(out, item.elementId);
    Put(out, item.count);
    Put(out, item.found);
  }
  Put(out, record.toFind);
  Put(out, record.found);
  // The flag uses one byte of a four-byte place; the memset has already zeroed the other three,
  // and the pointer then skips all four.
  out[0] = record.done;
  out += 4;
  for (int32_t state : record.elementStates) Put(out, state);
  out[0] = record.startDialogPending;
}

void LoadStageProgress(const uint8_t* in, StageProgress& record) {
  record.stageIndex = Take(in);
  for (WantedItem& item : record.wanted) {
    item.elementIndex = Take(in);
    item.elementId = Take(in);
    item.count = Take(in);
    item.found = Take(in);
  }
  record.toFind = Take(in);
  record.found = Take(in);
  record.done = in[0];
  in += 4;
  for (int32_t& state : record.elementStates) state = Take(in);
  record.startDialogPending = in[0];
}
