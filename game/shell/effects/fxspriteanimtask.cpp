#include "game/shell/effects/fxspriteanimtask.h"

#include <algorithm>
#include <vector>

#include "core/platform/platform.h"
#include "core/script/luastate.h"
#include "game/shell/effects/fxsprite.h"

namespace {
TFxSpriteAnimTask* gTask = nullptr;
}  // namespace

TFxSpriteAnimTask::TFxSpriteAnimTask() { mLastRunTime = GetTime(); }

TFxSpriteAnimTask::~TFxSpriteAnimTask() {
  if (gTask == this) gTask = nullptr;
}

void TFxSpriteAnimTask::Register(const std::shared_ptr<TFxSprite>& sprite) {
  if (!sprite) return;
  // A sprite keeps its turn; one made where a freed one lay takes a new one.
  if (auto known = mOrderOf.find(sprite.get()); known != mOrderOf.end()) {
    if (mSprites.at(known->second).sprite.lock() == sprite) return;
    mSprites.erase(known->second);
  }
  mOrderOf[sprite.get()] = mNextOrder;
  mSprites.emplace(mNextOrder++, Entry{sprite.get(), sprite});
}

bool TFxSpriteAnimTask::Animate() {
  const uint32_t now = GetTime();
  const uint32_t steps = std::min((now - mLastRunTime) / kStep, kMaxSteps);
  // An effect's script may make or end effects while it steps: walk a copy.
  std::vector<std::pair<uint64_t, Entry>> entries(mSprites.begin(), mSprites.end());
  // The effects' steps share one time budget, so that a tree of effects
  // that loop costs one budget a run, not one each.
  TScriptRunGroup budget;
  for (auto& [order, entry] : entries) {
    std::shared_ptr<TFxSprite> sprite = entry.sprite.lock();
    const bool done = sprite && sprite->GetParticleSystem().IsDone();
    if (!sprite || done) {
      // Unless a new sprite took its place meanwhile.
      if (mSprites.erase(order)) mOrderOf.erase(entry.key);
      if (sprite && sprite->GetParent()) sprite->GetParent()->RemoveChild(sprite);
      continue;
    }
    for (uint32_t i = 0; i < steps; ++i) sprite->Advance(static_cast<int32_t>(kStep));
  }
  mLastRunTime = now;
  return !mSprites.empty();
}

TFxSpriteAnimTask* FindFxSpriteAnimTask() { return gTask; }

TFxSpriteAnimTask* GetFxSpriteAnimTask() {
  if (gTask) return gTask;
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return nullptr;
  gTask = new TFxSpriteAnimTask;
  platform->AddTask(gTask);
  gTask->SetTiming(15, TAnimTask::kFromRun);
  return gTask;
}
