#pragma once
// TXSellWindow: the window that presents other games ("XSellWindow"). Its
// texts, text links and buttons are filled from an XML file of game entries
// ("xsell/xsell.xml" unless the style gives "config"); its buttons open the
// entries' web addresses, http and https only, through the platform.
//
// The screen's script calls SetupXSell once the child windows exist and
// LaunchGameLink from its buttons' commands.
#include "core/windows/window.h"

class TXSellWindow : public TWindow {
 public:
  static constexpr int kGameLinks = 7;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(TXSellWindow, TWindow, &TXSellWindow::Create)

  TXSellWindow();
  ~TXSellWindow() override;

  void Init(const TWindowStyle& style) override;

  void SetupXSell();
  // 0 the site link, 1..7 a game entry's link; others nothing.
  void LaunchGameLink(int index);

  const TString& GetGameLink(int n) const { return mGameLinks[(n - 1) % kGameLinks]; }
  const TString& GetSiteLink() const { return mSiteLink; }
  const TString& GetConfigFile() const { return mConfigFile; }

  // The window whose functions the script's "SetupXSell" and
  // "LaunchGameLink" reach: the last one made.
  static TXSellWindow* GetCurrent();

 private:
  void Hide(const TString& name);

  TString mGameLinks[kGameLinks];
  TString mSiteLink;
  TString mConfigFile = "xsell/xsell.xml";
  bool mAutoExpand = false;
};
