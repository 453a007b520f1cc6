/*
 * Ties the type names used in screen descriptions to the factories that make the windows. The six
 * engine types sit in one table and the XSell type stands apart, so either can be fetched alone;
 * RegisterWidgetTypes hands both to the manager, the table first and in its order.
 */
#include "core/widgets/widgettypes.h"

#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/slider.h"
#include "core/widgets/text.h"
#include "core/widgets/textedit.h"
#include "core/widgets/xsellwindow.h"
#include "core/windows/windowmanager.h"

namespace {

const TWidgetType kEngineTypes[] = {
    {"Slider", &TSlider::Create}, {"Bitmap", &TImage::Create},       {"Button", &TButton::Create},
    {"Text", &TText::Create},     {"TextEdit", &TTextEdit::Create}, {"Window", &TWindow::Create},
};

const TWidgetType kXSellType = {"XSellWindow", &TXSellWindow::Create};

}  // namespace

std::span<const TWidgetType> GetEngineWidgetTypes() { return kEngineTypes; }

const TWidgetType& GetXSellWidgetType() { return kXSellType; }

void RegisterWidgetTypes(TWindowManager& manager) {
  for (const TWidgetType& type : GetEngineWidgetTypes()) manager.RegisterWindowType(type.name, type.factory);
  manager.RegisterWindowType(kXSellType.name, kXSellType.factory);
}
