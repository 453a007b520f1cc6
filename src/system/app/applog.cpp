/*
 * Formats printf-style lines and hands them to one process-wide sink, called directly inside
 * LogLine.
 */
#include "system/app/applog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace sys::app {

namespace {

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void LogLine(const char* format, ...) {
  if (!Sink()) return;
  va_list args;
  va_start(args, format);
  // Measuring uses up an argument list, so it works on a copy and args stays fresh for the second
  // pass.
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    line.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(args);
  Sink()(line);
}

}  // namespace sys::app
