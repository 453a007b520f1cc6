#pragma once
// Splitting one fuzz input into the pieces a target needs: leading control
// bytes, then parts cut at positions the input chooses.
#include <cstddef>
#include <cstdint>
#include <string_view>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : mRest(reinterpret_cast<const char*>(data), size) {}

  // The next byte, or 0 when none is left.
  uint8_t Byte() {
    if (mRest.empty()) return 0;
    auto value = static_cast<uint8_t>(mRest[0]);
    mRest.remove_prefix(1);
    return value;
  }
  // A part of the rest whose length is the share of the rest that the next
  // byte names (0..255 of 256).
  std::string_view Part() {
    uint8_t share = Byte();
    size_t length = mRest.size() * share / 256;
    std::string_view part = mRest.substr(0, length);
    mRest.remove_prefix(length);
    return part;
  }
  // The next length bytes, or what is left.
  std::string_view Take(size_t length) {
    std::string_view part = mRest.substr(0, length);
    mRest.remove_prefix(part.size());
    return part;
  }
  bool AtEnd() const { return mRest.empty(); }
  std::string_view Rest() {
    std::string_view rest = mRest;
    mRest = {};
    return rest;
  }

 private:
  std::string_view mRest;
};
