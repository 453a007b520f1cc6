#pragma once
// A block of the statistics plan: a name and the values reported when the
// block is written. Values are evaluated at writing, not when added.
#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "core/gamestate/statisticsstate.h"

class TGameStateValue {
 public:
  virtual ~TGameStateValue() = default;
  virtual TString Evaluate(const TStatisticsState& state) const = 0;
};

// A fixed text.
class TConstValue : public TGameStateValue {
 public:
  explicit TConstValue(TString text) : mText(std::move(text)) {}
  TString Evaluate(const TStatisticsState& state) const override;

 private:
  TString mText;
};

// The last value of a state key; empty when the key was never seen.
class TStatusValue : public TGameStateValue {
 public:
  explicit TStatusValue(TString key) : mKey(std::move(key)) {}
  TString Evaluate(const TStatisticsState& state) const override;

 private:
  TString mKey;
};

// A timer's reading in whole seconds; 0 for a timer never set.
class TElapsedTimeValue : public TGameStateValue {
 public:
  explicit TElapsedTimeValue(TString timer) : mTimer(std::move(timer)) {}
  TString Evaluate(const TStatisticsState& state) const override;

 private:
  TString mTimer;
};

class TStatusBlock {
 public:
  TStatusBlock() = default;
  explicit TStatusBlock(TString name) : mName(std::move(name)) {}
  virtual ~TStatusBlock() = default;

  const TString& GetName() const { return mName; }
  void SetName(const TString& name) { mName = name; }
  void Add(std::shared_ptr<TGameStateValue> value) { mValues.push_back(std::move(value)); }
  std::vector<TString> Evaluate(const TStatisticsState& state) const;

 private:
  TString mName;
  std::vector<std::shared_ptr<TGameStateValue>> mValues;
};
