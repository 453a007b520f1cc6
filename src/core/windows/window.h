#pragma once
// TWindow: the base of every window. A node of the window tree with a
// rectangle in its parent's coordinates, a name, a flag word, a serial number
// and an owned list of children, front first: the front child is the top one,
// drawn last and hit-tested first.
//
// Mouse points reach the input operations in the receiving window's own
// coordinates. Input operations and OnMessage answer true when they handled
// the event; unhandled events fall through to the window below, then to the
// parent, never past a modal window.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "core/base/classidentity.h"
#include "core/base/mathtypes.h"
#include "core/base/memorycharge.h"
#include "core/base/qzlist.h"
#include "core/base/tstring.h"
#include "core/platform/platformevent.h"

class TAnimTask;
class TMessage;
class TModalWindow;
class TWindowAnim;
class TWindowSpider;
class TWindowStyle;

class TWindow {
 public:
  // Flag bits.
  enum : uint32_t {
    kModal = 0x00000001,         // bubbling, hit tests and the active test stop here
    kFocusable = 0x00000002,     // a left press on it or inside it moves the focus to it
    kMarked = 0x00000004,        // set by some constructors; nothing here reads it
    kBeginGroup = 0x00000008,    // a button starts a radio group
    kEnabled = 0x00000100,
    kVisible = 0x00000200,
    kOpaque = 0x00001000,        // hides what lies below; on a modal window: covered by an opaque descendant
    kInitPending = 0x00002000,
    kPostInitPending = 0x00004000,
    kSendToParent = 0x00010000,  // button commands go to the top modal's parent
    kCloseButton = 0x00020000,
    kDefaultButton = 0x00040000,
    kCancelButton = 0x00080000,
    kSerialMask = 0xFF000000,    // low 8 bits of the serial number
    kChangeableFlags = 0x00FFFF08,
    kFixedFlags = 0xFF0000F7,
  };

  // ChangeZOrder modes.
  enum ZOrder { kToBottom = 0, kToTop = 1, kForward = 2, kBackward = 3, kBeforeSibling = 4 };

  // The factory registered under the type name "Window"; its address is the
  // class identity.
  static TWindow* Create();
  static const void* ClassId();

  TWindow();

  virtual const char* GetClassName() const { return "TWindow"; }
  virtual bool IsKindOf(const void* id) const { return id == ClassId(); }
  virtual bool IsKindOf2(const void* id) const { return IsKindOf(id); }
  virtual ~TWindow();
  // Called by AddChild with activation; false refuses the child.
  virtual bool OnAttach() { return true; }
  virtual void Init(const TWindowStyle& style);
  virtual void PostChildrenInit(const TWindowStyle& style);
  // Draws the window itself, before its children; PostDraw after them.
  // Drawing only shows the state: what changes over time changes in
  // OnFrameMove.
  virtual void Draw() {}
  virtual void PostDraw() {}
  // Once a frame, in the update, for every window the frame would draw:
  // steps what the window shows (entities, fades), so that a frame drawn or
  // not changes nothing.
  virtual void OnFrameMove() {}
  virtual bool AddChild(TWindow* child, bool activate);
  // Takes the child out of the tree without destroying it. The base answers
  // false in every case.
  virtual bool RemoveChild(TWindow* child);
  // Sent to the descendants of a modal window that is popped.
  virtual void OnModalPopped() {}
  virtual void SetScroll(float, float) {}
  virtual bool OnMessage(TMessage*) { return false; }
  // Called by the animation task when due; false ends the task.
  virtual bool OnAnimate() { return false; }
  // Enters the window in its modal window's hover list, or takes it out.
  virtual void SetHoverTracking(bool on);
  virtual bool OnMouseDown(TPoint) { return false; }
  // Other mouse buttons and the wheel (TMouseButtonCode).
  virtual bool OnMouseButton(TPoint, int) { return false; }
  virtual bool OnMouseUp(TPoint) { return false; }
  virtual bool OnMouseMove(TPoint) { return false; }
  virtual bool OnMouseLeave() { return false; }
  // The typed character as a one-character UTF-8 string.
  virtual bool OnChar(const TString&) { return false; }
  // The engine key code as an unsigned byte; modifiers as in TEventModifier.
  virtual bool OnKeyDown(uint8_t, int) { return false; }
  virtual bool OnKeyUp(uint8_t) { return false; }
  virtual bool OnMouseHover(TPoint) { return false; }
  virtual void OnFocus(TWindow*) {}
  virtual void OnFocusLost(TWindow*) {}
  // Called by SetFlags after the flag word changed.
  virtual void OnFlagsChanged() {}

  // The windows that exist now in the process: made and not yet destroyed.
  static size_t GetWindowCount();

  // Identity.
  TString GetName() const { return mName; }
  // A name a script gives counts against its memory cap while the window
  // keeps it (core/base/memorycharge.h).
  void SetName(const TString& name);
  int32_t GetSerial() const { return mSerial; }
  // The serial number as "%8x": the window's second name.
  TString GetSerialString() const;
  uint32_t GetFlags() const { return mFlags; }
  // Changes the bits of kChangeableFlags; an attempt on the others is logged.
  void SetFlags(uint32_t flags);
  void AddFlags(uint32_t bits) { SetFlags(GetFlags() | bits); }
  void RemoveFlags(uint32_t bits) { SetFlags(GetFlags() & ~bits); }
  bool HasFlags(uint32_t bits) const { return (mFlags & bits) == bits; }
  bool IsModal() const { return (mFlags & kModal) != 0; }

  // Tree.
  TWindow* GetParent() const { return mParent; }
  const TQzLinkList<TWindow*>& GetChildren() const { return mChildren; }
  bool HasChild(const TWindow* child) const;
  void ChangeZOrder(int mode, TWindow* sibling = nullptr);
  // This window or the first of that name below it, depth first; depth -1
  // searches the whole subtree, 0 only the window itself.
  TWindow* FindChild(const TString& name, int depth) const;
  // Walks the direct children front to back (or back to front) until the
  // spider says stop; a visit may remove the visited child.
  void Visit(TWindowSpider& spider, bool reverse = false);
  // Removes every child and queues it for destruction.
  void DeleteChildren();
  // Grows the window to cover its direct children; never shrinks it.
  void FitToChildren();
  // The nearest proper ancestor that is a modal window.
  TModalWindow* FindModalParent() const;
  // The window itself when it is a modal window, else FindModalParent.
  TModalWindow* GetModalWindow() const;
  // Every window up to and including the first modal window is enabled and
  // visible; never true without a modal ancestor.
  bool IsActive() const { return IsShownUpToModal(true); }

  // Geometry, in pixels; the rectangle is in the parent's coordinates.
  const TRect& GetRect() const { return mRect; }
  int32_t GetWidth() const { return mRect.GetWidth(); }
  int32_t GetHeight() const { return mRect.GetHeight(); }
  void SetPosition(int32_t x, int32_t y);
  void SetPosition(const TPoint& p) { SetPosition(p.x, p.y); }
  void SetSize(int32_t width, int32_t height);
  TRect GetClientRect() const { return TRect(0, 0, GetWidth(), GetHeight()); }
  TRect GetScreenRect() const;
  TPoint ClientToScreen(const TPoint& p) const;
  TPoint ScreenToClient(const TPoint& p) const;
  TPoint ToParent(const TPoint& p) const { return TPoint(p.x + mRect.left, p.y + mRect.top); }
  TPoint FromParent(const TPoint& p) const { return TPoint(p.x - mRect.left, p.y - mRect.top); }
  // The screen rectangle clipped by the ancestors (and the root screen).
  TRect GetVisibleRect() const;

  // Layout from the style's codes (windowlayout.cpp).
  void ApplyStyleGeometry(const TWindowStyle& style, bool forced);
  void LayoutX(const TWindowStyle& style, bool forced);
  void LayoutY(const TWindowStyle& style, bool forced);
  int32_t GetParentWidth() const { return mParent ? mParent->GetWidth() : 0; }
  int32_t GetParentHeight() const { return mParent ? mParent->GetHeight() : 0; }
  // Resolves a position and a size in layout codes against the parent's
  // size; false when nothing may be changed.
  static bool ResolveGeometry(int32_t& pos, int32_t& size, int32_t parentSize, bool hasParent, bool centreAnchor,
                              bool farAnchor);
  static int32_t ResolveCoord(int32_t pos, int32_t parentSize, int32_t size);
  static void ResolveCoordAndSize(int32_t& pos, int32_t& size, int32_t parentSize);

  // Input and drawing.
  // The first child from the front that contains the point (in this window's
  // coordinates) and is enabled and visible with its ancestors; this window
  // when none does.
  TWindow* ChildAtPoint(const TPoint& point) const;
  // The deepest window under the point; local receives the point in its
  // coordinates.
  TWindow* FindWindowAt(const TPoint& point, TPoint* local = nullptr);
  // Delivers one event to this window; an unhandled one falls through.
  // noFocus suppresses the focus step of a left press.
  bool DispatchEvent(const TPlatformEvent& event, bool noFocus = false);
  // Draws the window and its subtree (modal children excepted); false only
  // when the window is not visible.
  bool DrawTree(int mode);
  // OnFrameMove for the window and its subtree (modal children excepted), in
  // the order and for the windows DrawTree draws within the clip rectangle.
  void FrameMoveTree(const TRect& clip);

  // The window's animation task, made on first use in its modal window's task
  // list; null (with a log line) for a window outside every modal window.
  TAnimTask* GetAnimTask();
  void SetAnimTiming(int32_t period, int mode);
  // Lets go of the task, which ends at its next step.
  void DetachAnimTask();

  // Delivers a message at once, up from this window; takes ownership.
  void SendMessage(TMessage* message);

 protected:
  // For constructors: sets bits that SetFlags may not change.
  void InitFlags(uint32_t bits) { mFlags |= bits; }
  // Enters the window in its modal window's opaque-cover set, or takes it out.
  void UpdateOpaqueCover();

 private:
  friend class TWindowAnim;

  // Enabled and visible up to the first modal window, or up to the root when
  // there is none and needsModal is false.
  bool IsShownUpToModal(bool needsModal) const;
  TWindow* ChildAtPointFrom(std::list<TWindow*>::const_iterator from, const TPoint& point) const;
  bool CallInputOperation(const TPlatformEvent& event);
  // Layout along one axis: 0 horizontal, 1 vertical.
  void Layout(const TWindowStyle& style, bool forced, int axis);

  // The children's places in mChildren, so that a child is found and taken
  // out without a walk through its siblings.
  using TChildPlaces = std::unordered_map<const TWindow*, std::list<TWindow*>::iterator>;
  void LinkChildAt(std::list<TWindow*>::iterator at, TWindow* child);
  void UnlinkChild(TChildPlaces::iterator place);

  TWindow* mParent = nullptr;
  TQzLinkList<TWindow*> mChildren;
  TChildPlaces mChildPlaces;
  TRect mRect;
  TString mName;
  TMemoryCharge mNameCharge;
  uint32_t mFlags;
  int32_t mSerial;
  TWindowAnim* mAnimTask = nullptr;
};
