#pragma once
// A block of the statistics plan: a name and the values reported when the
// block is written. Values are evaluated at writing, not when added.
#include <memory>
#include <vector>

#include "core/base/memorycharge.h"
#include "core/base/tstring.h"
#include "core/gamestate/statisticsstate.h"

// A value added by a script counts against its memory cap while the block
// keeps it (core/base/memorycharge.h), as the block's name does.
class TGameStateValue {
 public:
  virtual ~TGameStateValue() = default;
  virtual TString Evaluate(const TStatisticsState& state) const = 0;

 protected:
  explicit TGameStateValue(const TString& text) {
    mCharge.Set(static_cast<size_t>(text.ByteLength()) + TMemoryCharge::kEntryBytes);
  }

 private:
  TMemoryCharge mCharge;
};

// A fixed text.
class TConstValue : public TGameStateValue {
 public:
  explicit TConstValue(TString text) : TGameStateValue(text), mText(std::move(text)) {}
  TString Evaluate(const TStatisticsState& state) const override;

 private:
  TString mText;
};

// The last value of a state key; empty when the key was never seen.
class TStatusValue : public TGameStateValue {
 public:
  explicit TStatusValue(TString key) : TGameStateValue(key), mKey(std::move(key)) {}
  TString Evaluate(const TStatisticsState& state) const override;

 private:
  TString mKey;
};

// A timer's reading in whole seconds; 0 for a timer never set.
class TElapsedTimeValue : public TGameStateValue {
 public:
  explicit TElapsedTimeValue(TString timer) : TGameStateValue(timer), mTimer(std::move(timer)) {}
  TString Evaluate(const TStatisticsState& state) const override;

 private:
  TString mTimer;
};

class TStatusBlock {
 public:
  TStatusBlock() = default;
  explicit TStatusBlock(const TString& name) { SetName(name); }
  virtual ~TStatusBlock() = default;

  const TString& GetName() const { return mName; }
  void SetName(const TString& name) {
    mName = name;
    mNameCharge.Set(static_cast<size_t>(name.ByteLength()) + TMemoryCharge::kEntryBytes);
  }
  void Add(std::shared_ptr<TGameStateValue> value) { mValues.push_back(std::move(value)); }
  std::vector<TString> Evaluate(const TStatisticsState& state) const;

 private:
  TString mName;
  TMemoryCharge mNameCharge;
  std::vector<std::shared_ptr<TGameStateValue>> mValues;
};
