#pragma once
// The bytes of a model file before they become messages: what reading them
// will cost, told from one pass over their wire records, and the parse
// itself under the file's nesting limit, onto an arena, so that the messages
// go all at once with it.
//
// The cost counts every object the parse makes (a message object for each
// embedded message however small, a string for each string, the repeated
// fields' arrays, the unknown fields kept) and everything the item builders
// of TP3dFile::Load make of them, as heap bytes. A file of tiny records can
// thus be turned away before it is parsed.
#include <google/protobuf/arena.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VxProtoBuf {
class P3dFile;
}

// Messages nest at most this deep below the file's root message.
constexpr int kP3dMaxNesting = 64;

struct TP3dCost {
  // false: the records are broken or nest too deep, so the parse would fail.
  bool wellFormed = false;
  // Heap bytes of the parsed messages and of the items built from them (at
  // their fullest, while both are alive), for item names under a base name
  // of baseNameBytes.
  int64_t heapBytes = 0;
  // Of those, the blocks of the parse's arena (P3dArenaOptions) at most.
  int64_t arenaBytes = 0;
};

// One pass over the records; linear in the bytes, whatever they say.
TP3dCost MeasureP3dBytes(std::string_view bytes, size_t baseNameBytes);

// The arena the scan's costs are told for: blocks of the allocator's heap,
// of one size, so that the memory of one load serves the next.
google::protobuf::ArenaOptions P3dArenaOptions();

// The bytes as one P3dFile on the arena, nesting at most kP3dMaxNesting
// deep, to the last byte; null when they are not one. With requiredFields
// false a message may lack required fields.
VxProtoBuf::P3dFile* ParseP3dBytes(std::string_view bytes, google::protobuf::Arena& arena, bool requiredFields = true);

// The schema as the scan reads records by, for checks against the .proto
// files: every message it knows, by full name, with the fields it takes.
struct TP3dScanField {
  uint32_t number;
  // "message", "string", "enum", "varint", "fixed32", "packed varint" or
  // "packed fixed32".
  const char* kind;
  bool repeated;
  // A message field's message, by full name.
  std::string message;
  // An enum's values run from 1 to this.
  uint64_t enumLast;
};
struct TP3dScanMessage {
  std::string name;
  std::vector<TP3dScanField> fields;
};
std::vector<TP3dScanMessage> P3dScanSchema();
