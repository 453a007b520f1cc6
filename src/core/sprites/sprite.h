#pragma once
// TSprite: a node of a 2D scene graph with an optional texture, its own draw
// parameters and an ordered list of children. Drawing composes the
// parameters from the root down; children of negative layer draw behind
// their parent, the others in front, siblings in layer order (stable). A
// sprite reports its bounds and answers a hit test exact to the drawn
// pixel's alpha. Sprites are held by shared pointers; a parent owns its
// children through its list.
//
// Depth arguments: 0 is the sprite alone, each level of children takes one,
// a negative depth reaches the whole subtree.
#include <memory>

#include "core/assets/asset.h"
#include "core/base/mathtypes.h"
#include "core/base/qzlist.h"
#include "core/render/drawtypes.h"

class TTexture;

class TSprite : public std::enable_shared_from_this<TSprite> {
 public:
  using ChildList = TQzLinkList<std::shared_ptr<TSprite>>;

  static TClassId ClassId();
  // A new sprite of the layer, with the texture when one is given.
  static std::shared_ptr<TSprite> Create(int layer, const std::shared_ptr<TTexture>& texture = nullptr);
  // Sprites alive now (also published as the setting "current_sprite_count").
  static int GetLiveCount();

  explicit TSprite(int layer);
  // Detaches the children (those held elsewhere live on as roots).
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  virtual TString GetClassName() const { return "TSprite"; }
  virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
  virtual bool IsKindOf2(TClassId id) const { return IsKindOf(id); }
  // Draws the subtree as the last frame move left it; drawing changes
  // nothing, so a frame drawn or not plays the same.
  virtual void Draw(const TDrawParams& parent, int depth);
  // Once a frame, in the update, with the parameters the draw will use:
  // steps what the subtree shows over time (animations, effects) in the
  // draw's order. A hidden sprite and its children keep still.
  virtual void FrameMove(const TDrawParams& parent, int depth);
  // Clears the child's parent and takes it out of the list; false when it is
  // not a child.
  virtual bool RemoveChild(const std::shared_ptr<TSprite>& child);
  // The screen rectangle of the subtree; without a texture the sprite alone
  // is the inverted rectangle (10^7, 10^7, -10^7, -10^7) that any union
  // replaces. Hidden children count.
  virtual void GetBounds(TRect& out, const TDrawParams& parent, int depth);
  // Inside the bounds (right and bottom excluded), and with a threshold of
  // 0 or more also drawn there with at least that alpha. Hidden sprites
  // never hit. Runs outside a frame.
  virtual bool HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold, int depth);
  virtual void SetTexture(const std::shared_ptr<TTexture>& texture);
  virtual void SortChildren();
  virtual void DrawSelf(const TDrawParams& combined);

  // Appends the child (moving it from another parent) and sorts the list by
  // layer unless noSort. A child already here stays as it is. A sprite cannot
  // become its own descendant: adding this sprite or one of its ancestors is
  // refused with a log line (false).
  bool AddChild(const std::shared_ptr<TSprite>& child, bool noSort = false);
  void RemoveAllChildren();

  void SetVisible(bool visible) { mVisible = visible; }
  bool IsVisible() const { return mVisible; }
  int GetLayer() const { return mLayer; }
  TSprite* GetParent() const { return mParent; }
  const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
  // For reading and writing: move, scale, turn, tint or fade the sprite.
  TDrawParams& GetDrawParams() { return mParams; }
  const ChildList& GetChildren() const { return *mChildren; }

 private:
  TSprite* mParent = nullptr;
  bool mVisible = true;
  int32_t mLayer;
  std::shared_ptr<TTexture> mTexture;
  TDrawParams mParams;
  std::unique_ptr<ChildList> mChildren;
};
