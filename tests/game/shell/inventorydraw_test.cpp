// The inventory bar drawn on the offscreen device: carried items on the bar
// with their hover face, a held item under the pointer and its gap, and a
// found item's big picture on its way to the zoom point.
#include <string>

#include "core/files/pathalias.h"
#include "core/image/imagefixtures.h"
#include "game/shell/bag/inventory.h"
#include "support/devicekit.h"

namespace {

const uint32_t kBlack = 0xFF000000;
const uint32_t kRed = Argb(255, 255, 0, 0);
const uint32_t kGreen = Argb(255, 0, 255, 0);
const uint32_t kBlue = Argb(255, 0, 0, 255);

class InventoryDraw : public DeviceTest {
 protected:
  InventoryDraw() {
    screenWidth = 800;
    screenHeight = 600;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    // The broom (row 0) and the key (row 1): red on the bar, green hovered,
    // blue in flight.
    for (const char* item : {"broom", "key"}) {
      const std::string base = std::string("graphics/ho_maiacave/ho_maiacave_inv_") + item;
      AddPicture(base + ".png", 40, kRed);
      AddPicture(base + "_over.png", 40, kGreen);
      AddPicture(base + "_big.png", 80, kBlue);
    }
  }
  void AddPicture(const std::string& name, uint32_t size, uint32_t colour) {
    Write(name, RgbaPng(size, size, [colour](uint32_t, uint32_t) { return colour; }));
    SetAlias(TString(name.c_str()), TString(Path(name).c_str()));
  }
  // The pictures now, not in the loader's time.
  void LoadNow(InventorySlot& slot) {
    const C_Entity* entities[] = {&slot.button, &slot.flyingPicture};
    for (const C_Entity* entity : entities) {
      ASSERT_TRUE(entity->GetPicture()) << entity->GetName().CStr();
      entity->GetPicture()->EnsureLoaded();
    }
    ASSERT_TRUE(slot.button.GetOverPicture());
    slot.button.GetOverPicture()->EnsureLoaded();
  }
  void Draw(uint32_t now) {
    Frame([&] {
      bar.Update(true, now);
      bar.Draw(now);
    }, kBlack);
  }
  C_Inventory bar;
};

TEST_F(InventoryDraw, CarriedItemsLieOnTheBarAndAHeldOneUnderThePointer) {
  bar.BuildSlots();
  bar.AddItem(0);
  bar.AddItem(1);
  LoadNow(*bar.GetSlot(0));
  LoadNow(*bar.GetSlot(1));
  bar.ShowPage(true);
  Draw(100);
  EXPECT_TRUE(Near(Pixel(140, 522), kRed, 4, false));
  EXPECT_TRUE(Near(Pixel(200, 522), kRed, 4, false));
  EXPECT_EQ(Pixel(180, 522), kBlack);
  EXPECT_EQ(Pixel(140, 500), kBlack);

  bar.SetButtonStateAtBarPosition(1, C_ButtonEntity::kOver);
  Draw(120);
  EXPECT_TRUE(Near(Pixel(200, 522), kGreen, 4, false));

  bar.SetHeldAtBarPosition(1, true);
  bar.MoveHeldItemTo(TPoint(400, 300));
  Draw(140);
  EXPECT_EQ(Pixel(200, 522), kBlack);  // the gap
  EXPECT_TRUE(Near(Pixel(392, 322), kGreen, 4, false));
  EXPECT_TRUE(Near(Pixel(140, 522), kRed, 4, false));

  // A closed bar draws none of its carried items.
  bar.ReturnHeldItems();
  bar.ShowPage(false);
  Draw(160);
  EXPECT_EQ(Pixel(140, 522), kBlack);
  EXPECT_EQ(Pixel(200, 522), kBlack);
}

TEST_F(InventoryDraw, AFoundItemsBigPictureFliesAtHalfSize) {
  bar.BuildSlots();
  C_PictureEntity found;
  found.SetCode(1).SetPosition(TVec2(100, 300));
  bar.StartFlight(&found, -1);
  LoadNow(*bar.GetSlot(1));
  Draw(100);
  // 80 pixels at half size from the start point; the bar button stays hidden.
  EXPECT_TRUE(Near(Pixel(102, 302), kBlue, 4, false));
  EXPECT_TRUE(Near(Pixel(137, 337), kBlue, 4, false));
  EXPECT_EQ(Pixel(145, 302), kBlack);
  EXPECT_EQ(Pixel(102, 345), kBlack);
}

}  // namespace
