#include "core/gamestate/vardominehandler.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <tinyxml.h>

#include "core/base/log.h"
#include "core/base/xmlnesting.h"
#include "core/gamestate/metricsline.h"
#include "core/gamestate/playtimefile.h"
#include "core/settings/settings.h"

TVardomineHandler::TVardomineHandler(const TString& userDataFolder) : TMetricsGameStateHandler(userDataFolder) {}

TVardomineHandler::~TVardomineHandler() {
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
  FILE* file = std::fopen(state.metricsPath.CStr(), "ab");
  if (!file) {
    WriteLog("Warning: a statistics line is dropped: %s cannot be opened: %s", state.metricsPath, std::strerror(errno));
    return;
  }
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

void TVardomineHandler::WriteMachineSpecs() {
  const TStatisticsState& state = GetStatisticsState();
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
    const char* text = element->GetText();
    fields.Add(std::make_shared<TConstValue>(TString(element->Value())));
    texts.Add(std::make_shared<TConstValue>(TString(text ? text : "")));
  }
  WriteBlock(fields, state);
  WriteBlock(texts, state);
}
