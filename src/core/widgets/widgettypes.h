#pragma once
// The engine's widget window types, registered by name with the window
// manager's script: "Slider", "Bitmap", "Button", "Text", "TextEdit",
// "Window" and "XSellWindow".
class TWindowManager;

void RegisterWidgetTypes(TWindowManager& manager);
