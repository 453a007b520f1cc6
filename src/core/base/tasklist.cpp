#include "core/base/tasklist.h"

#include <algorithm>

TTaskList::~TTaskList() {
  mRunning = false;
  Clear();
}

void TTaskList::Add(TTask* task) {
  if (task) mTasks.push_back(task);
}

bool TTaskList::Contains(const TTask* task) const {
  return std::find(mTasks.begin(), mTasks.end(), task) != mTasks.end();
}

bool TTaskList::Remove(TTask* task) {
  auto it = std::find(mTasks.begin(), mTasks.end(), task);
  if (it == mTasks.end()) return false;
  if (mRunning)
    mRemoval.insert(task);
  else
    mTasks.erase(it);
  return true;
}

void TTaskList::Clear() {
  if (mRunning) {
    for (TTask* task : mTasks) {
      mRemoval.insert(task);
      mDeletion.insert(task);
    }
    return;
  }
  for (TTask* task : mTasks)
    if (!mRemoval.count(task) && !mDeletion.count(task)) delete task;
  for (TTask* task : mDeletion) delete task;
  mTasks.clear();
  mRemoval.clear();
  mDeletion.clear();
}

void TTaskList::Run(int pass, const std::function<bool()>& keepGoing) {
  mRunning = true;
  // Nothing but this loop erases entries during a pass (Remove and Clear only
  // mark), so the next position is taken after the run; a task appended by
  // the run is then still reached.
  for (auto it = mTasks.begin(); it != mTasks.end();) {
    if (keepGoing && !keepGoing()) break;
    TTask* task = *it;
    if (mRemoval.count(task) || !task->IsReady(pass) || task->Run()) {
      ++it;
      continue;
    }
    it = mTasks.erase(it);
    bool removedByOwner = mRemoval.erase(task) > 0;
    bool queuedForDeletion = mDeletion.erase(task) > 0;
    // A task its owner took off during its own run belongs to the owner now.
    if (!removedByOwner || queuedForDeletion) delete task;
  }
  mRunning = false;
  if (!mRemoval.empty()) {
    mTasks.remove_if([this](TTask* task) { return mRemoval.count(task) > 0; });
    mRemoval.clear();
  }
  std::unordered_set<TTask*> doomed;
  doomed.swap(mDeletion);
  for (TTask* task : doomed) delete task;
}
