#include "core/widgets/widgettypes.h"

#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/slider.h"
#include "core/widgets/text.h"
#include "core/widgets/textedit.h"
#include "core/widgets/xsellwindow.h"
#include "core/windows/windowmanager.h"

void RegisterWidgetTypes(TWindowManager& manager) {
  manager.RegisterWindowType("Slider", &TSlider::Create);
  manager.RegisterWindowType("Bitmap", &TImage::Create);
  manager.RegisterWindowType("Button", &TButton::Create);
  manager.RegisterWindowType("Text", &TText::Create);
  manager.RegisterWindowType("TextEdit", &TTextEdit::Create);
  manager.RegisterWindowType("Window", &TWindow::Create);
  manager.RegisterWindowType("XSellWindow", &TXSellWindow::Create);
}
