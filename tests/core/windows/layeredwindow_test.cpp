/*
 * Checks how a layered window assigns children to layers and shows one layer at a time, and what
 * the root screen looks like when the manager creates it. The selected layer has two uses: it
 * decides which children are visible, and it is the layer that a newly added child joins. The
 * order of SelectLayer and AddChild therefore matters in these tests.
 */
#include "core/windows/layeredwindow.h"
#include "windowtestkit.h"

namespace {

// Joins the names of the visible direct children in list order, where the child added last comes
// first: "*1" is the shared child and then that of layer 1.
std::string Shown(const TLayeredWindow& w) {
  std::string shown;
  for (const TWindow* child : w.GetChildren())
    if (child->HasFlags(TWindow::kVisible)) shown += Text(child->GetName());
  return shown;
}

TEST_F(WindowTest, LayersShowOneAtATime) {
  auto* layered = Add(root, new TLayeredWindow(3), 0, 0, 100, 100);
  for (int layer : {0, 1, 2}) {
    layered->SelectLayer(layer);
    auto* w = new TWindow;
    w->SetName(std::to_string(layer));
    layered->AddChild(w, true);
  }
  // A child added while all layers are selected joins each of the three, so it stays visible
  // whichever is chosen.
  layered->SelectLayer(TLayeredWindow::kAllLayers);
  auto* all = new TWindow;
  all->SetName("*");
  layered->AddChild(all, true);
  auto* grandchild = Add(all, new TWindow, 0, 0, 1, 1);

  layered->SelectLayer(1);
  EXPECT_EQ(Shown(*layered), "*1");
  // Selecting the shown layer again changes nothing.
  layered->FindChild("1", 1)->RemoveFlags(TWindow::kVisible);
  // If the layer were applied again, the hidden child would reappear and the result would be "*1".
  layered->SelectLayer(1);
  EXPECT_EQ(Shown(*layered), "*");
  // Selecting all layers does not show them together: layer 0 is what appears.
  layered->SelectLayer(TLayeredWindow::kAllLayers);
  EXPECT_EQ(Shown(*layered), "*0");
  EXPECT_TRUE(grandchild->HasFlags(TWindow::kVisible));

  EXPECT_TRUE(layered->RemoveChild(all));
  EXPECT_FALSE(layered->RemoveChild(all));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(layered->GetLayer(i).Contains(all));
  // A removed window is no longer the parent's to delete.
  delete all;
}

TEST_F(WindowTest, LayerOutsideTheRangeIsIgnored) {
  auto* layered = Add(root, new TLayeredWindow(2), 0, 0, 100, 100);
  layered->SetName("states");
  auto* child = new TWindow;
  layered->AddChild(child, true);
  // 2 is one past the last layer; a refused value leaves the selection at 0.
  for (int bad : {2, -2, 1000}) {
    layered->SelectLayer(bad);
    EXPECT_EQ(layered->GetSelectedLayer(), 0);
  }
  EXPECT_TRUE(child->HasFlags(TWindow::kVisible));
  EXPECT_TRUE(Logged("Warning: SelectLayer["));
  EXPECT_TRUE(Logged(":states] ignores layer 2; this window has 2 layers"));
}

TEST_F(WindowTest, RefusedChildJoinsNoLayer) {
  auto* layered = Add(root, new TLayeredWindow(1), 0, 0, 100, 100);
  auto* refused = new ProbeWindow("refused");
  refused->refuseAttach = true;
  EXPECT_FALSE(layered->AddChild(refused, true));
  EXPECT_TRUE(layered->GetLayer(0).IsEmpty());
}

TEST_F(WindowTest, RootScreenIsTheOpaqueBackdrop) {
  EXPECT_EQ(root->GetName(), TString("_screen_"));
  // The top byte is masked out, so flags kept there are not compared.
  EXPECT_EQ(root->GetFlags() & 0x00FFFFFFu, 0x1305u);
  EXPECT_TRUE(root->IsKindOf(TModalWindow::ClassId()));
  EXPECT_TRUE(root->IsKindOf(TWindow::ClassId()));
  EXPECT_STREQ(root->GetClassName(), "TScreen");
  EXPECT_EQ(root->GetRect(), TRect(0, 0, 800, 600));
  EXPECT_EQ(manager->GetTopModal(), root);
  EXPECT_FALSE(root->GetClock()->IsPaused());
  TLayeredWindow layered(1);
  EXPECT_TRUE(layered.IsKindOf(TWindow::ClassId()));
  EXPECT_FALSE(layered.IsKindOf(TModalWindow::ClassId()));
}

}  // namespace
