#pragma once
// TFxSpriteAnimTask: the one task that steps every registered effect sprite.
// Each run advances every effect by 12 ms per 12 ms passed since the last run
// (the remainder dropped), at most 4 steps, so a late frame costs at most four
// updates, in the order the effects were registered (their scripts share one
// random generator, so the order is part of what they show); finished or
// destroyed effects leave the set in the run that sees them, and a finished
// one is dropped by its parent sprite. The task ends
// when no effect is left; the next registration makes a new one. The
// effects' scripts share one time budget a run.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/base/task.h"

class TFxSprite;

class TFxSpriteAnimTask : public TAnimTask {
 public:
  static constexpr uint32_t kStep = 12;
  static constexpr uint32_t kMaxSteps = 4;

  TFxSpriteAnimTask();
  ~TFxSpriteAnimTask() override;

  bool Animate() override;
  void Register(const std::shared_ptr<TFxSprite>& sprite);
  size_t GetCount() const { return mSprites.size(); }
  bool IsRegistered(const TFxSprite* sprite) const { return mOrderOf.count(sprite) != 0; }
  uint32_t GetLastRunTime() const { return mLastRunTime; }

 private:
  struct Entry {
    const TFxSprite* key;
    std::weak_ptr<TFxSprite> sprite;
  };
  std::map<uint64_t, Entry> mSprites;  // by registration
  std::unordered_map<const TFxSprite*, uint64_t> mOrderOf;
  uint64_t mNextOrder = 0;
  uint32_t mLastRunTime = 0;
};

// The shared task, made (and added to the platform's task list, every 15 ms)
// when there is none; null without a platform.
TFxSpriteAnimTask* GetFxSpriteAnimTask();
// The shared task when there is one.
TFxSpriteAnimTask* FindFxSpriteAnimTask();
