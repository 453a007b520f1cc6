#pragma once
// TMessage: a window message: a kind, a text and an optional target window.
// Sent up the tree from a window at once, or posted to the window manager's
// queue; what no window handles ends in the window script's message queue.
#include <cstdint>

#include "core/base/classidentity.h"
#include "core/base/tstring.h"

class TWindow;

// Message kinds; the screen scripts know them by these names.
enum TMessageKind : int32_t {
  kGeneric = 0,
  kCloseWindow = 1,      // text: a modal window's name or serial string
  kDefaultAction = 2,    // Enter or Escape found no default or cancel button
  kButtonPress = 3,      // text: the button's name
  kPressAnyKey = 4,      // "mouse:up" or "raw:" and the key's character
  kQuitNow = 5,
  kModalClosed = 6,      // text: the closed modal window's serial string
  kTextEditChanged = 7,
  kCommandOnly = 8,
  kSliderValChanged = 9,
  kSliderMouseUp = 10,
  kSliderPageUp = 11,
  kSliderPageDown = 12,
  kLowMemoryWarning = 13,
  kUserMessageBase = 1000,
};

class TMessage {
 public:
  // A message of kind 0 with an empty text; its address is the class identity.
  static TMessage* Create();
  static const void* ClassId();

  TMessage(int32_t kind, const TString& text, TWindow* target = nullptr)
      : mKind(kind), mText(text), mTarget(target) {}

  virtual const char* GetClassName() const { return "TMessage"; }
  virtual bool IsKindOf(const void* id) const { return id == ClassId(); }
  virtual bool IsKindOf2(const void* id) const { return IsKindOf(id); }
  virtual ~TMessage() = default;

  int32_t GetKind() const { return mKind; }
  void SetKind(int32_t kind) { mKind = kind; }
  const TString& GetText() const { return mText; }
  void SetText(const TString& text) { mText = text; }
  TWindow* GetTarget() const { return mTarget; }
  void SetTarget(TWindow* target) { mTarget = target; }

 private:
  int32_t mKind;
  TString mText;
  TWindow* mTarget;
};
