#pragma once
// Strings one after another, as one string: a folder and a file name below
// it, or a script line around a word. Compiled out of line: GCC 12 takes the
// inlined growth of a string made from a long literal, as in
// std::string(DIR) + "/" + name, for a copy past its end (-Warray-bounds).
#include <initializer_list>
#include <string>
#include <string_view>

std::string Joined(std::initializer_list<std::string_view> parts);
