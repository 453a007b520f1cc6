#pragma once
// TButton: the button widget ("Button"): a push button, a toggle button or a
// radio button whose looks are child image windows, one layer per visual
// state. It tracks press, hover and release, can limit its clickable area to
// the bright pixels of a mask picture, plays a rollover and a click sound,
// and on a click posts a button message, closes its modal window when it is
// a closing button, and runs its command.
//
// Visual states: 0 normal, 1 pressed, 2 hover, 3 clicked (announced to
// OnStateChange, never stored by the mouse).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/windows/buttonactions.h"
#include "core/windows/layeredwindow.h"

class TAsset;
class TTexture;
class TWindowStyle;

class TButton : public TLayeredWindow, public TButtonActions {
 public:
  enum Type { kPush = 0, kToggle = 1, kRadio = 2 };

  // A button's command.
  class Action {
   public:
    virtual ~Action() = default;
    virtual void Run(TButton* button) = 0;
  };

  // What the script layer provides when it starts: the command a style's
  // "command" value makes (null for none), and setting the window script's
  // "gReturnValue" to a closing button's name.
  using CommandReader = std::unique_ptr<Action> (*)(const TWindowStyle& style);
  using ReturnValueSetter = void (*)(const TString& buttonName);
  static void SetScriptHooks(CommandReader reader, ReturnValueSetter setter);

  static TWindow* Create();
  QZ_CLASS_IDENTITY(TButton, TLayeredWindow, &TButton::Create)

  TButton();
  ~TButton() override;

  bool OnAttach() override;
  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  bool OnMouseLeave() override;
  // As if clicked; false when the button went back to normal.
  bool Click() override;
  virtual void OnStateChange(int newState, int oldState);
  virtual void SetState(int state);
  // Runs the command; true when the button was no longer in the window tree
  // afterwards.
  bool RunCommand() override;

  int GetType() const { return mType; }
  void SetType(int type) { mType = type; }
  int GetState() const { return mState; }
  bool GetToggleState() const { return mOn; }
  void SetToggleState(bool on);
  void Toggle();
  void SetAction(std::unique_ptr<Action> action) { mAction = std::move(action); }
  Action* GetAction() const { return mAction.get(); }
  // 1 the click sound, 2 the rollover sound.
  void LoadSound(int index, const TString& name);
  const std::shared_ptr<TAsset>& GetSound(int index) const { return mSounds[index & 3]; }
  // Copies the picture's pixels (locked read-only); the old mask stays when
  // the lock fails.
  void LoadMask(const std::shared_ptr<TTexture>& texture);
  // The descendant "label", when it is a text window.
  void SetLabel(const TString& text);
  TString GetLabel() const;
  // Outside the client rectangle or on a dark mask pixel (which also ends
  // the hover); false inside.
  bool IsOutside(TPoint point);

 private:
  void PlaySound(int index);
  void ApplyRadioRule();

  int mType = kPush;
  int mState = 0;
  bool mOn = false;
  std::unique_ptr<Action> mAction;
  std::shared_ptr<TAsset> mSounds[4];
  std::vector<uint32_t> mMask;
  int32_t mMaskWidth = 0;
  int32_t mMaskHeight = 0;
  float mScale = 1.0f;
};
