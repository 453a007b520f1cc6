#pragma once
// C_Encyclopedia: the encyclopedia screen ("EncyclopediaWindow") over the map:
// three books of entries turned two pages at a time (C_EncyclopediaPages).
// It fades in, turns pages with a short animation, and on leaving fades out,
// closes and sends "back" to the map.
//
// Binds ClickEncyclopediaPrev, ClickEncyclopediaExit, ClickEncyclopediaNext,
// ClickCreatures, ClickSecrets and ClickGods (no arguments).
#include <cstdint>

#include "game/shell/screens/encyclopediapages.h"
#include "game/shell/screens/general.h"
#include "game/shell/host/scriptbindings.h"

class C_Encyclopedia : public C_General {
 public:
  static constexpr int32_t kStateIdle = C_EncyclopediaPages::kStateIdle;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_Encyclopedia, TWindow, &C_Encyclopedia::Create)

  C_Encyclopedia();
  void Init(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint) override { return false; }
  bool OnMouseUp(TPoint) override { return false; }
  bool OnMouseMove(TPoint) override { return false; }
  bool OnMouseLeave() override { return false; }
  bool OnMouseHover(TPoint) override { return false; }

  void ClickEncyclopediaPrev();
  void ClickEncyclopediaNext();
  void ClickEncyclopediaExit();
  void ClickSecrets() { mPages.SelectBook(1); }
  void ClickGods() { mPages.SelectBook(2); }
  void ClickCreatures() { mPages.SelectBook(3); }

  const C_EncyclopediaPages& GetPages() const { return mPages; }

 private:
  C_EncyclopediaPages mPages;
  bool mClosing = false;
  C_ScriptBindings mBindings;
};
