/*
 * Adds up the lengths first, so the string need not grow again while parts are appended.
 */
#include "support/joined.h"

std::string Joined(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string all;
  all.reserve(size);
  for (const std::string_view part : parts) all.append(part);
  return all;
}
