#pragma once
// The engine's one text log, "logfile.txt" in the user-data folder. It starts
// afresh each run; past 102,400 bytes writing wraps back to byte 51,200 behind
// a marker line, so the file stays near 100 KB.
#include <cstdint>

#include "core/base/stringformatter.h"
#include "core/base/tstring.h"

// null: stop logging. A folder: log to folder/logfile.txt, deleting the old file.
// "__MEMORYMAX__=<n>": accepted and ignored (nothing reads the memory limit).
void InitLog(const char* text);

// Appends one line with the local time. Safe from any thread. A line the file
// cannot take (it cannot be opened or written) goes to the error output.
void WriteLog(const TString& text);

template <typename First, typename... Rest>
void WriteLog(const TString& format, const First& first, const Rest&... rest) {
  WriteLog(FormatString(format, first, rest...));
}

// Adds one line to the end of the log another run keeps in the folder, when
// that log exists and is a regular file; nothing is deleted or started. A
// second copy of the program says there why it left.
void AppendToLogOf(const char* folder, const TString& text);

// The log file's path; empty while nothing is written.
TString GetLogPath();

// "NAME: description" of a device error code.
TString GetDxErrorText(uint32_t code);

// A device failure line from the format "DX Error: %s (0x%x), File %s, Line %d".
TString FormatDxError(const TString& format, const TString& errorText, uint32_t code, const TString& file, int line);

// Logs a failed device call with the standard line.
void LogDxError(uint32_t code, const char* file, int line);

constexpr uint32_t kLogWrapLimit = 102400;
constexpr uint32_t kLogWrapRestart = 51200;
extern const char* const kLogWrapMarker;
