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

  // Appends the block's line; dropped (logged) when the file cannot be opened.
  void WriteBlock(const TStatusBlock& block, const TStatisticsState& state) override;

 private:
  void WriteMachineSpecs();
};
