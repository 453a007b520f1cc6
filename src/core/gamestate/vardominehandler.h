#pragma once
// TVardomineHandler: the play-statistics handler that writes its blocks as
// lines of "metrics.txt" (or the file "outputfile" names) in the user-data
// folder, and keeps the total play time across sessions in "time.dat".
#include "core/gamestate/metricshandler.h"

class TVardomineHandler : public TMetricsGameStateHandler {
 public:
  explicit TVardomineHandler(const TString& userDataFolder);
  // Writes the due elapsed blocks, "time.dat", then the machine's
  // specification as the lines "ComputerSpecFields" and "ComputerSpecs".
  ~TVardomineHandler() override;

  // Appends the block's line; dropped when the file cannot be opened, or is
  // no regular file of its own (a link, a FIFO): logged once for the file.
  void WriteBlock(const TStatusBlock& block, const TStatisticsState& state) override;

 private:
  void WriteMachineSpecs();

  TString mRefusedPath;  // the file refused last, so that it is logged once
};
