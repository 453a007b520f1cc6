#pragma once
// Window spiders: visitors walked over the direct children of a window by
// TWindow::Visit. A spider that needs the whole subtree visits each child's
// children itself.
#include <cstdint>

class TButtonActions;
class TModalWindow;
class TWindow;
class TWindowManager;

class TWindowSpider {
 public:
  virtual ~TWindowSpider() = default;
  // false stops the walk of this child list.
  virtual bool Visit(TWindow* window) = 0;
};

// Takes every child out and queues it for destruction.
class ChildrenDelete : public TWindowSpider {
 public:
  ChildrenDelete(TWindow* parent, TWindowManager* manager) : mParent(parent), mManager(manager) {}
  bool Visit(TWindow* window) override;

 private:
  TWindow* mParent;
  TWindowManager* mManager;
};

// The largest right and bottom edge of the children, starting from the
// parent's own size.
class GetLargest : public TWindowSpider {
 public:
  GetLargest(int32_t width, int32_t height) : width(width), height(height) {}
  bool Visit(TWindow* window) override;
  int32_t width;
  int32_t height;
};

// OnMouseLeave for every window of the subtree in the modal's hover list.
class TLeaveSpider : public TWindowSpider {
 public:
  explicit TLeaveSpider(TModalWindow* modal) : mModal(modal) {}
  bool Visit(TWindow* window) override;

 private:
  TModalWindow* mModal;
};

// The active default and cancel buttons of a subtree: the last met in depth
// first order from the front, up to where one child list had both.
class FindDefault : public TWindowSpider {
 public:
  bool Visit(TWindow* window) override;
  TButtonActions* defaultButton = nullptr;
  TButtonActions* cancelButton = nullptr;
};

// OnModalPopped for the whole subtree, children before their parents.
class TModalPoppedSpider : public TWindowSpider {
 public:
  bool Visit(TWindow* window) override;
};

// SetFlags(flags & mask) on the children, and with recursive on their subtrees.
class TWindowClearFlags : public TWindowSpider {
 public:
  TWindowClearFlags(uint32_t mask, bool recursive) : mMask(mask), mRecursive(recursive) {}
  bool Visit(TWindow* window) override;

 private:
  uint32_t mMask;
  bool mRecursive;
};
