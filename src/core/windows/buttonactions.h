#pragma once
// What the window layer needs of a button: modal windows click buttons for
// hot keys and run the default or cancel button's command for Enter and
// Escape. The button widget implements it; a window is a button when it does.
class TButtonActions {
 public:
  virtual ~TButtonActions() = default;
  // As if the player clicked the button; false when the button is left in
  // its normal state (its command closed its screen, or the screen is not on top).
  virtual bool Click() = 0;
  // Runs the button's command; true when it reported success.
  virtual bool RunCommand() = 0;
};
