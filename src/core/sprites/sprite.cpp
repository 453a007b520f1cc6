/*
 * Keeps a tree of sprites and walks it to draw, step, measure and hit-test. The walks combine a
 * sprite's own parameters with those handed down and pass the result on, with depth falling by one
 * per level; a negative depth takes in the whole subtree. A parent owns its children through its
 * list, while the link up is a bare pointer that adding and removing must keep in step with that
 * list. The live count and the hit-test texture are globals without a lock, so sprites have to
 * stay on one thread.
 */
#include "core/sprites/sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base/log.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"
#include "core/settings/settings.h"

namespace {

int gLiveSprites = 0;
// One 4 x 4 render target for every pixel-exact hit test; it goes with the
// last sprite.
std::shared_ptr<TTexture>& HitTestTexture() {
  // The holder is never freed, so a sprite destroyed during program exit can still reach it.
  static auto* texture = new std::shared_ptr<TTexture>;
  return *texture;
}

void PublishLiveCount() { SetConfig("current_sprite_count", TString::Format("%d", gLiveSprites)); }

constexpr int32_t kNoBounds = 10000000;

TRect Union(const TRect& a, const TRect& b) {
  return TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom));
}

}  // namespace

// The function's own address serves as the id, which needs no table of numbers.
TClassId TSprite::ClassId() { return reinterpret_cast<TClassId>(&TSprite::ClassId); }

int TSprite::GetLiveCount() { return gLiveSprites; }

std::shared_ptr<TSprite> TSprite::Create(int layer, const std::shared_ptr<TTexture>& texture) {
  auto sprite = std::make_shared<TSprite>(layer);
  if (texture) sprite->SetTexture(texture);
  return sprite;
}

TSprite::TSprite(int layer) : mLayer(layer), mChildren(std::make_unique<ChildList>()) {
  ++gLiveSprites;
  PublishLiveCount();
}

TSprite::~TSprite() {
  // A child that is also held elsewhere outlives this sprite, so its link up must be cleared here.
  RemoveAllChildren();
  --gLiveSprites;
  PublishLiveCount();
  // A later hit test makes the texture again.
  if (gLiveSprites == 0) HitTestTexture().reset();
}

// ---- children --------------------------------------------------------------------

bool TSprite::AddChild(const std::shared_ptr<TSprite>& child, bool noSort) {
  if (!child) return false;
  if (child->mParent == this) return true;
  // A cycle would send the recursive walks round without end and make the sprites keep each other
  // alive.
  for (const TSprite* ancestor = this; ancestor; ancestor = ancestor->mParent) {
    if (ancestor == child.get()) {
      WriteLog("ERROR: TSprite::AddChild: a sprite cannot be added to itself or to one of its descendants");
      return false;
    }
  }
  if (child->mParent) child->mParent->RemoveChild(child);
  mChildren->PushBack(child);
  // With noSort the child stays at the end whatever its layer, until the next sort. Draw relies on
  // the sorted order to split the children at layer 0.
  if (!noSort) SortChildren();
  child->mParent = this;
  return true;
}

bool TSprite::RemoveChild(const std::shared_ptr<TSprite>& child) {
  if (!child || !mChildren->Contains(child)) return false;
  child->mParent = nullptr;
  // The list may hold the child's last reference.
  std::shared_ptr<TSprite> keep = child;
  mChildren->Remove(keep);
  return true;
}

void TSprite::RemoveAllChildren() {
  for (const std::shared_ptr<TSprite>& child : *mChildren) child->mParent = nullptr;
  mChildren->Clear();
}

void TSprite::SortChildren() {
  // std::list::sort is stable: siblings of one layer keep their order.
  mChildren->Items().sort([](const std::shared_ptr<TSprite>& a, const std::shared_ptr<TSprite>& b) {
    return a->mLayer < b->mLayer;
  });
}

void TSprite::SetTexture(const std::shared_ptr<TTexture>& texture) { mTexture = texture; }

// ---- drawing ---------------------------------------------------------------------

void TSprite::Draw(const TDrawParams& parent, int depth) {
  if (!mVisible) return;
  const TDrawParams combined = mParams.Combine(parent);
  // One iterator serves both loops. With children on layers -2, 0 and 3, the first is drawn behind
  // this sprite and the other two over it. Depth 0 draws this sprite alone.
  auto child = mChildren->begin();
  if (depth != 0)
    for (; child != mChildren->end() && (*child)->mLayer < 0; ++child) (*child)->Draw(combined, depth - 1);
  DrawSelf(combined);
  if (depth != 0)
    for (; child != mChildren->end(); ++child) (*child)->Draw(combined, depth - 1);
}

void TSprite::FrameMove(const TDrawParams& parent, int depth) {
  // A hidden sprite holds back its whole subtree, as in Draw.
  if (!mVisible || depth == 0) return;
  const TDrawParams combined = mParams.Combine(parent);
  // A child's step may take children out of the list (a key frame's script).
  std::vector<std::shared_ptr<TSprite>> children(mChildren->begin(), mChildren->end());
  // The copy keeps every child alive for the loop; the parent check skips those that an earlier
  // child's step has taken out.
  for (const std::shared_ptr<TSprite>& child : children)
    if (child->mParent == this) child->FrameMove(combined, depth - 1);
}

void TSprite::DrawSelf(const TDrawParams& combined) {
  if (mTexture) mTexture->Draw(combined);
}

void TSprite::GetBounds(TRect& out, const TDrawParams& parent, int depth) {
  const TDrawParams combined = mParams.Combine(parent);
  // Starts inside out, so that the union with a real rectangle is that rectangle. If the walk
  // meets no texture it stays this way, and HitTest then refuses every point.
  out = TRect(kNoBounds, kNoBounds, -kNoBounds, -kNoBounds);
  if (mTexture) {
    TVec2 corners[4];
    mTexture->BuildQuad(combined, corners, nullptr);
    // A turned quad can have any corner outermost, so each edge is taken over all four.
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const TVec2& corner : corners) {
      left = std::min(left, corner.x);
      right = std::max(right, corner.x);
      top = std::min(top, corner.y);
      bottom = std::max(bottom, corner.y);
    }
    out = TRect(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
  }
  if (depth == 0) return;
  for (const std::shared_ptr<TSprite>& child : *mChildren) {
    TRect bounds;
    child->GetBounds(bounds, combined, depth - 1);
    out = Union(out, bounds);
  }
}

bool TSprite::HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold, int depth) {
  if (!mVisible) return false;
  TRect bounds;
  GetBounds(bounds, parent, depth);
  // Right and bottom are exclusive: a box from 10 to 20 takes x from 10 to 19.
  if (point.x < bounds.left || point.x >= bounds.right || point.y < bounds.top || point.y >= bounds.bottom)
    return false;
  // A negative threshold asks for the box test alone.
  if (alphaThreshold < 0) return true;

  std::shared_ptr<TTexture>& target = HitTestTexture();
  if (!target) target = TTexture::Create(4, 4, true, 1);
  if (!target) return false;
  TRenderer* renderer = GetRenderer();
  if (!renderer->BeginRenderTarget(target)) return false;
  renderer->FillRect(TRect(1, 1, 2, 2), TColor(0, 0, 0, 0));
  const bool entered2d = renderer->Begin2d();
  // The point lands on pixel (1, 1) of the target.
  TDrawParams shifted = parent;
  // Shifting the parent's transform moves the whole subtree. For the point (300, 200) the shift is
  // -299 and -199.
  shifted.transform(2, 0) -= float(point.x - 1);
  shifted.transform(2, 1) -= float(point.y - 1);
  shifted.blendMode = 6;
  Draw(shifted, depth);
  // Ends the 2D pass only if Begin2d above answered true.
  if (entered2d) renderer->End2d();
  renderer->EndRenderTarget();

  // What was drawn into a render target can only be read.
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!target->Lock(&pixels, &pitch, kLockReadOnly)) return false;
  // The pitch counts pixels here, so pitch + 1 is row 1, column 1. Alpha is the top byte:
  // 0x80FFFFFF gives 128.
  const int alpha = int(pixels[size_t(pitch) + 1] >> 24);
  target->Unlock();
  int threshold = alphaThreshold;
  // Clears the low four bits of a high threshold in this mode, so 250 and 255 both become 240.
  if (renderer->GetOption("16bitmode").ToInt() != 0 && threshold > 240) threshold &= ~15;
  return alpha >= threshold;
}
