/*
 * Appends statistics blocks as single lines to the metrics file and, on destruction, adds the play
 * time and the machine's specification. WriteBlock opens and closes the file for each line, so no
 * descriptor is held between blocks. The specification arrives as XML in a setting and leaves
 * through the same WriteBlock, as two parallel blocks.
 */
#include "core/gamestate/vardominehandler.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <tinyxml.h>

#include "core/base/log.h"
#include "core/base/xmlnesting.h"
#include "core/gamestate/metricsline.h"
#include "core/gamestate/playtimefile.h"
#include "core/settings/settings.h"
#include "system/os/fileaccess.h"

TVardomineHandler::TVardomineHandler(const TString& userDataFolder) : TMetricsGameStateHandler(userDataFolder) {}

TVardomineHandler::~TVardomineHandler() {
  // Done here and not in a base destructor: once this destructor has finished, a virtual call no
  // longer reaches this class's WriteBlock.
  WriteDueElapsedBlocks();
  if (IsWritingEnabled()) WritePlayTimeFile(GetStatisticsState().timePath, GetStatisticsState().TotalPlayTime());
  WriteMachineSpecs();
}

void TVardomineHandler::WriteBlock(const TStatusBlock& block, const TStatisticsState& state) {
  if (state.metricsPath.IsEmpty()) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string line =
      FormatMetricsLine(block.GetName(), local, state.TotalPlayTime() / 1000, block.Evaluate(state));
  // Only a regular file of the folder: a link planted there would have the
  // lines appended to a file elsewhere, and a FIFO would stop the game.
  std::string refusal;
  const int fd = sys::os::OpenRegularFile(std::string(state.metricsPath.View()), O_WRONLY | O_APPEND | O_CREAT, refusal);
  if (fd < 0) {
    if (mRefusedPath != state.metricsPath) {
      mRefusedPath = state.metricsPath;
      WriteLog("Warning: the statistics are not written to %s: %s", state.metricsPath, TString(refusal.c_str()));
    }
    return;
  }
  // A successful open forgets the refusal, so if the same path is refused again later, that is
  // logged anew.
  mRefusedPath = TString();
  if (!sys::os::WriteAll(fd, line.data(), line.size()))
    WriteLog("Warning: a statistics line is cut short in %s", state.metricsPath);
  close(fd);
}

void TVardomineHandler::WriteMachineSpecs() {
  const TStatisticsState& state = GetStatisticsState();
  // This setting is made before "specs" is read; an empty answer ends the work without a log line.
  SetConfig("getspecs", state.userDataFolder);
  std::string specs(GetConfig("specs").View());
  if (specs.empty()) return;
  if (const char* hazard = XmlParseHazard(specs.data(), specs.size())) {
    WriteLog("Warning: the machine's specification is not read: %s", hazard);
    return;
  }
  // The parser may step a few bytes past a character it takes for a sequence.
  specs.append(4, '\0');
  TiXmlDocument document;
  document.Parse(specs.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = document.RootElement();
  if (document.Error() || !root) {
    WriteLog("Warning: the machine's specification does not parse: %s", TString(document.ErrorDesc()));
    return;
  }
  TStatusBlock fields("ComputerSpecFields");
  TStatusBlock texts("ComputerSpecs");
  for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
    // GetText gives null for an element without leading text. The empty string added in its place
    // keeps both blocks equally long, so the nth text still belongs to the nth field.
    const char* text = element->GetText();
    fields.Add(std::make_shared<TConstValue>(TString(element->Value())));
    texts.Add(std::make_shared<TConstValue>(TString(text ? text : "")));
  }
  WriteBlock(fields, state);
  WriteBlock(texts, state);
}
