/*
 * Turns a block's values into texts, reading the statistics state handed in at that moment, one
 * text per value in the order they were added.
 */
#include "core/gamestate/statusblock.h"

TString TConstValue::Evaluate(const TStatisticsState&) const { return mText; }

TString TStatusValue::Evaluate(const TStatisticsState& state) const {
  auto found = state.states.find(mKey);
  return found != state.states.end() ? found->second : TString();
}

TString TElapsedTimeValue::Evaluate(const TStatisticsState& state) const {
  // The integer division drops the fraction: a reading of 1999 gives "1".
  return TString::Format("%d", state.TimerValue(mTimer) / 1000);
}

std::vector<TString> TStatusBlock::Evaluate(const TStatisticsState& state) const {
  std::vector<TString> texts;
  texts.reserve(mValues.size());
  for (const auto& value : mValues) texts.push_back(value->Evaluate(state));
  return texts;
}
