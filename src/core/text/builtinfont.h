#pragma once
// The default font the program carries (a free sans face converted at build
// time), for when "fonts/default.mvec" cannot be read and for "__DEFAULT".
#include <cstddef>
#include <cstdint>

const uint8_t* GetBuiltinFontData();
size_t GetBuiltinFontSize();
