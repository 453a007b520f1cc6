#pragma once
// Where the app layer's log lines go. The layer knows nothing of the engine's
// log; the program hands it a sink at start-up. Without one the lines are
// dropped.
#include <functional>
#include <string>

namespace sys::app {

using LogSink = std::function<void(const std::string& line)>;

void SetLogSink(LogSink sink);
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sys::app
