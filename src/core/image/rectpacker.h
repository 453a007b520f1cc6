#pragma once
// Packing image rectangles into an atlas page: a split tree over the page that
// places the largest images first, may lay an image turned a quarter turn, and
// leaves a one-pixel gap on the far side of every cut.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"

// One image to place. Before packing rect is (0, 0, width, height); a placed
// image's rect becomes its place in the page, with width and height exchanged
// when it lies turned (rotated set).
struct TImageInfo {
  virtual ~TImageInfo() = default;
  TRect rect;
  bool rotated = false;
};

class TPackNode {
 public:
  TPackNode(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
      : mLeft(left), mTop(top), mRight(right), mBottom(bottom) {}

  // The node that received the record, or null when it does not fit here.
  TPackNode* Insert(TImageInfo& record);

  // Occupants in pre-order: this node's, then the first subtree's, then the second's.
  void CollectOccupants(std::vector<TImageInfo*>& out) const;

 private:
  uint32_t Width() const { return mRight - mLeft; }
  uint32_t Height() const { return mBottom - mTop; }
  bool Cut(bool vertical, uint32_t size);

  uint32_t mLeft, mTop, mRight, mBottom;
  std::unique_ptr<TPackNode> mFirst, mSecond;  // both or neither
  TImageInfo* mOccupant = nullptr;             // not owned
};

// The sort order: a before b when a's long side is shorter, or equal and a's
// short side shorter.
bool CompareImageSize(const TImageInfo& a, const TImageInfo& b);

// Places as many records as fit into the page, reorders the list so that the
// placed ones come first (in the tree's pre-order), then the ones that did not
// fit (largest first), and answers how many were placed. Records of negative
// size never fit.
unsigned PackImages(const TRect& page, std::vector<std::unique_ptr<TImageInfo>>& records);
