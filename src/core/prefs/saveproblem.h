#pragma once
// Why the preferences file could not take the last changes. The changes stay
// in memory and are written by the next commit that can write them.

enum class TSaveProblem {
  kNone,               // everything changed is in the file (or saving is off)
  kFolderCannotBeMade, // the folder that holds the file is missing and cannot be made
  kCannotBeWritten,    // the folder or the file is write-protected
  kDiskFull,           // no room left on the disk
  kRefused,            // the database refused the write for another reason
};

// A short phrase for log lines: "the disk is full".
const char* DescribeSaveProblem(TSaveProblem problem);
