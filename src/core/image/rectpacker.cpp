/*
 * Packs rectangles by splitting the page into a binary tree of nodes. PackImages feeds the records
 * to the root largest first; Insert walks down to a free leaf and cuts it until a piece has
 * exactly the image's size. The nodes keep plain pointers to the records, so the owners are only
 * moved into their new order, never dropped, once the tree has been read.
 */
#include "core/image/rectpacker.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

struct Sides {
  uint32_t width, height, longSide, shortSide;
};

Sides SidesOf(const TImageInfo& record) {
  uint32_t w = static_cast<uint32_t>(record.rect.GetWidth());
  uint32_t h = static_cast<uint32_t>(record.rect.GetHeight());
  return {w, h, w >= h ? w : h, w >= h ? h : w};
}

bool HasNegativeSize(const TImageInfo& record) { return record.rect.GetWidth() < 0 || record.rect.GetHeight() < 0; }

}  // namespace

bool CompareImageSize(const TImageInfo& a, const TImageInfo& b) {
  // Negative sizes are never placed; they sort as the smallest.
  auto key = [](const TImageInfo& r) -> std::pair<int64_t, int64_t> {
    // -1 lies below every real side. Pairs compare the long side first: 40 by 10 gives (40, 10)
    // and sorts after 30 by 30.
    if (HasNegativeSize(r)) return {-1, -1};
    Sides s = SidesOf(r);
    return {s.longSide, s.shortSide};
  };
  return key(a) < key(b);
}

bool TPackNode::Cut(bool vertical, uint32_t size) {
  if (vertical) {
    if (size > Width()) return false;
    mFirst = std::make_unique<TPackNode>(mLeft, mTop, mLeft + size, mBottom);
    // Skips the gap pixel but stops at the edge: 30 cut off a node from 0 to 30 leaves 30 to 30.
    // Unclamped it would start at 31 and its unsigned width would wrap.
    mSecond = std::make_unique<TPackNode>(std::min(mLeft + size + 1, mRight), mTop, mRight, mBottom);
  } else {
    if (size > Height()) return false;
    mFirst = std::make_unique<TPackNode>(mLeft, mTop, mRight, mTop + size);
    mSecond = std::make_unique<TPackNode>(mLeft, std::min(mTop + size + 1, mBottom), mRight, mBottom);
  }
  return true;
}

TPackNode* TPackNode::Insert(TImageInfo& record) {
  if (HasNegativeSize(record)) return nullptr;
  Sides s = SidesOf(record);
  uint64_t nw = Width(), nh = Height();
  if (s.longSide > nw && s.longSide > nh) return nullptr;
  if (mFirst) {
    if (TPackNode* node = mFirst->Insert(record)) return node;
    return mSecond->Insert(record);
  }
  if (mOccupant) return nullptr;
  if (s.width == nw && s.height == nh) {
    mOccupant = &record;
    record.rect = TRect(static_cast<int32_t>(mLeft), static_cast<int32_t>(mTop), static_cast<int32_t>(mRight),
                        static_cast<int32_t>(mBottom));
    return this;
  }
  // A square image has already matched above, so it is never marked as rotated.
  if (s.width == nh && s.height == nw) {
    mOccupant = &record;
    record.rect = TRect(static_cast<int32_t>(mLeft), static_cast<int32_t>(mTop), static_cast<int32_t>(mRight),
                        static_cast<int32_t>(mBottom));
    record.rotated = true;
    return this;
  }
  // A strip as wide (or tall) as the image; an image that nearly fills one
  // side of the node is cut along that side.
  uint32_t m = s.longSide;
  // A 30 by 20 image in a 100 by 50 node nearly fills neither side, so the longer side is cut at
  // 30. The 30 by 50 half then equals the long side and is cut at 20, the exact size. On a side of
  // 100 the 6/10 test takes images of 61 to 99.
  bool made;
  if (nw == m)
    made = Cut(false, s.shortSide);
  else if (nh == m)
    made = Cut(true, s.shortSide);
  else if (nw > m && nw * 6 / 10 < m)
    made = Cut(true, m);
  else if (nh > m && nh * 6 / 10 < m)
    made = Cut(false, m);
  else
    made = Cut(nw >= nh, m);
  return made ? mFirst->Insert(record) : nullptr;
}

void TPackNode::CollectOccupants(std::vector<TImageInfo*>& out) const {
  if (mOccupant) out.push_back(mOccupant);
  if (mFirst) mFirst->CollectOccupants(out);
  if (mSecond) mSecond->CollectOccupants(out);
}

unsigned PackImages(const TRect& page, std::vector<std::unique_ptr<TImageInfo>>& records) {
  // A page that is inverted or reaches below 0 holds nothing.
  bool valid = page.left >= 0 && page.top >= 0 && page.right >= page.left && page.bottom >= page.top;
  TPackNode root = valid ? TPackNode(static_cast<uint32_t>(page.left), static_cast<uint32_t>(page.top),
                                     static_cast<uint32_t>(page.right), static_cast<uint32_t>(page.bottom))
                         : TPackNode(0, 0, 0, 0);

  std::vector<TImageInfo*> order;
  order.reserve(records.size());
  for (auto& record : records) order.push_back(record.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const TImageInfo* a, const TImageInfo* b) { return CompareImageSize(*a, *b); });

  std::vector<TImageInfo*> failures;
  // Backwards through the ascending order: largest first, equal sizes in reverse of their list
  // order.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (!root.Insert(**it)) failures.push_back(*it);

  std::vector<TImageInfo*> placed;
  root.CollectOccupants(placed);
  unsigned count = static_cast<unsigned>(placed.size());
  placed.insert(placed.end(), failures.begin(), failures.end());

  // Move the owners into the new order.
  std::unordered_map<TImageInfo*, std::unique_ptr<TImageInfo>> owners;
  for (auto& record : records) owners.emplace(record.get(), std::move(record));
  records.clear();
  // Each record is in placed exactly once, as occupant or failure, so no owner is taken twice.
  for (TImageInfo* record : placed) records.push_back(std::move(owners[record]));
  return count;
}
