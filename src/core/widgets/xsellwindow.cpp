/*
 * Fills a screen's existing child windows from an XML list of games and opens the links read from
 * it. Init takes the style's settings; SetupXSell then reads the file, writes the labels, stores
 * the links, hides the windows left over and moves the buttons and logos into place.
 * LaunchGameLink opens what SetupXSell stored, so it depends on that call having run.
 */
#include "core/widgets/xsellwindow.h"

#include <tinyxml.h>

#include <string>

#include "core/files/file.h"
#include "core/platform/platform.h"
#include "core/widgets/text.h"
#include "core/windows/windowstyle.h"

namespace {

TXSellWindow* gCurrent = nullptr;
constexpr size_t kMaxConfigBytes = size_t(1) << 20;
constexpr const char* kDefaultLinkColor = "003cff";

TString Attribute(const TiXmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? TString(value) : TString();
}

}  // namespace

TWindow* TXSellWindow::Create() { return new TXSellWindow(); }

TXSellWindow::TXSellWindow() { gCurrent = this; }

TXSellWindow::~TXSellWindow() {
  // A newer window may have taken over gCurrent, and destroying an older one must not clear it.
  if (gCurrent == this) gCurrent = nullptr;
}

TXSellWindow* TXSellWindow::GetCurrent() { return gCurrent; }

void TXSellWindow::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  mConfigFile = style.GetString("config", "xsell/xsell.xml");
  mAutoExpand = style.GetBool("autoexpand", false);
}

void TXSellWindow::LaunchGameLink(int index) {
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return;
  if (index == 0)
    platform->OpenUrl(mSiteLink);
  else if (index >= 1 && index <= kGameLinks)
    platform->OpenUrl(mGameLinks[index - 1]);
}

void TXSellWindow::Hide(const TString& name) {
  if (TWindow* w = FindChild(name, -1)) w->RemoveFlags(kVisible);
}

void TXSellWindow::SetupXSell() {
  std::string text;
  TiXmlDocument document;
  const TiXmlElement* root = nullptr;
  // When the file cannot be read or parsed, root stays null and entries stays 0, so the numbered
  // windows 1 to 8 are hidden and the centring at the end still runs.
  if (ReadFileText(mConfigFile, kMaxConfigBytes, text)) {
    document.Parse(text.c_str());
    if (!document.Error()) root = document.FirstChildElement("xsell");
  }
  int entries = 0;
  if (root) {
    for (const TiXmlElement* info = root->FirstChildElement("gameinfo"); info && entries < kGameLinks;
         info = info->NextSiblingElement("gameinfo")) {
      ++entries;
      TWindow* window = FindChild(TString::Format("descrip%d", entries), -1);
      if (window && window->IsKindOf(TText::ClassId())) {
        TString label = Attribute(info, "description");
        const TString linkText = Attribute(info, "linktext");
        if (linkText.IsNotEmpty()) {
          TString color = Attribute(info, "color");
          // A missing colour arrives as an empty string, so the length test replaces it just as it
          // does a seven-character value such as "#003cff".
          if (color.Length() != 6) color = kDefaultLinkColor;
          label += TString::Format(" <u><font color=\"%s\"><a id='xsellbutton%d'>", color.CStr(), entries) + linkText +
                   "</a></font></u>";
        }
        static_cast<TText*>(window)->SetLabel(label);
      }
      // Stored even when no text window matched, so the numbers keep step with the file: the third
      // entry lands in slot 2, which LaunchGameLink(3) reads.
      mGameLinks[entries - 1] = Attribute(info, "link");
    }
    if (const TiXmlElement* site = root->FirstChildElement("sitelink"))
      mSiteLink = Attribute(site, "link");
    else
      Hide("gamesite");
    if (const TiXmlElement* centre = root->FirstChildElement("centertext")) {
      const char* names[2] = {"centertext1", "centertext2"};
      const char* keys[2] = {"text1", "text2"};
      for (int i = 0; i < 2; ++i) {
        TWindow* window = FindChild(names[i], -1);
        if (window && window->IsKindOf(TText::ClassId())) static_cast<TText*>(window)->SetLabel(Attribute(centre, keys[i]));
      }
    }
  }
  // With three entries, numbers 4 to 8 are hidden.
  for (int n = entries + 1; n <= 8; ++n) {
    Hide(TString::Format("descrip%d", n));
    Hide(TString::Format("xsellbutton%d", n));
  }
  // Each window is moved so that its centre lies where its corner was.
  std::vector<TString> centred;
  for (int n = 1; n <= kGameLinks; ++n) centred.push_back(TString::Format("xsellbutton%d", n));
  for (const char* name : {"sitelogo", "dravellelogo", "gamesite"}) centred.push_back(name);
  for (const TString& name : centred) {
    TWindow* window = FindChild(name, -1);
    if (!window) continue;
    TRect r = window->GetScreenRect();
    if (mAutoExpand) {
      const TPoint a = window->ScreenToClient(TPoint(r.left, r.top));
      const TPoint b = window->ScreenToClient(TPoint(r.right, r.bottom));
      r = TRect(a.x, a.y, b.x, b.y);
    }
    // A window 80 by 40 with its corner at 200, 100 goes to 160, 80. The shift starts from the
    // present place, so another call to SetupXSell would move it again.
    window->SetPosition(r.left - (r.right - r.left) / 2, r.top - (r.bottom - r.top) / 2);
  }
}
