#pragma once
// TTaskList: owns its tasks and runs them in insertion order. Tasks may add,
// remove or delete tasks, or clear the list, while it runs.
#include <functional>
#include <list>
#include <unordered_set>

#include "core/base/task.h"

class TTaskList {
 public:
  TTaskList() = default;
  ~TTaskList();
  TTaskList(const TTaskList&) = delete;
  TTaskList& operator=(const TTaskList&) = delete;

  // Takes ownership; a task added during a pass is reached by that pass.
  void Add(TTask* task);
  // Takes the task off without deleting it; false when it is not listed.
  bool Remove(TTask* task);
  // Deletes every task (after the pass when called during one).
  void Clear();
  // Runs the ready tasks in order; with keepGoing, the pass stops before the
  // next task once it answers false (the rest wait for the next pass).
  void Run(int pass, const std::function<bool()>& keepGoing = {});

  bool Contains(const TTask* task) const;
  size_t GetCount() const { return mTasks.size(); }
  bool IsRunning() const { return mRunning; }

 private:
  bool mRunning = false;
  std::list<TTask*> mTasks;
  std::unordered_set<TTask*> mRemoval;
  std::unordered_set<TTask*> mDeletion;
};
