#pragma once
// The engine's widget window types, by the names screen descriptions use.
// The window script defines the six engine types when it is made and
// "XSellWindow" when the window manager installs it.
#include <span>

#include "core/windows/windowscriptinterface.h"

class TWindowManager;

struct TWidgetType {
  const char* name;
  TWindowFactory factory;
};

// "Slider", "Bitmap", "Button", "Text", "TextEdit", "Window", in that order.
std::span<const TWidgetType> GetEngineWidgetTypes();
// The type the window manager adds on installing the script.
const TWidgetType& GetXSellWidgetType();

// Registers all seven with the manager's script.
void RegisterWidgetTypes(TWindowManager& manager);
