/*
 * Turns the reason for a failed save into a fixed phrase for log lines; a value outside the
 * enumeration reads like kRefused.
 */
#include "core/prefs/saveproblem.h"

const char* DescribeSaveProblem(TSaveProblem problem) {
  switch (problem) {
    case TSaveProblem::kNone: return "nothing is wrong";
    case TSaveProblem::kFolderCannotBeMade: return "the folder cannot be made";
    case TSaveProblem::kCannotBeWritten: return "the folder or the file cannot be written";
    case TSaveProblem::kDiskFull: return "the disk is full";
    case TSaveProblem::kRefused: return "the database refused the change";
  }
  return "the database refused the change";
}
