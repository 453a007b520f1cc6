#pragma once
// TFlashHost: plays one Flash movie (a splash screen or an intro) in a window
// over the game's. This platform has no Flash player, so no control is ever
// installed: Open answers false at its first step and a host never opens.
// Callers take their own fallback (the splash screen shows its picture), and
// the calls on a host that is not open answer as a host whose movie window is
// gone does.
#include "core/base/tstring.h"

class TFlashHost {
 public:
  explicit TFlashHost(const TString& movie) : mMovie(movie) {}
  ~TFlashHost() { Close(); }
  TFlashHost(const TFlashHost&) = delete;
  TFlashHost& operator=(const TFlashHost&) = delete;

  // Whether the Flash control is installed: never here.
  static bool IsControlInstalled() { return false; }

  // Starts the movie, with the string table's texts handed to it when
  // translate is set, taking the mouse itself when allowInput is set. false
  // leaves nothing behind: the cursor, the device and the window as they were.
  bool Open(bool translate, bool allowInput);
  // The movie's "Playing"; false when no movie is open.
  bool IsPlaying() const { return mOpen; }
  // A host exists.
  bool IsReady() const { return true; }
  // The movie's variable, or the default when the movie does not define it
  // or no movie is open.
  TString GetVariable(const TString& name, const TString& defaultValue) const;
  void SetVariable(const TString& name, const TString& value);
  // Safe more than once, and on a host that never opened.
  void Close();

  const TString& GetMovieName() const { return mMovie; }

 private:
  TString mMovie;
  bool mOpen = false;
};
