#pragma once
// Whether SDL's desktop full screen is carried out on the display the program
// runs on. On X11 it is only a request to the window manager: with none
// running, the window keeps its size and place while SDL reports the
// display's size. Other video drivers carry it out themselves.
namespace sys::app {

bool DesktopFullScreenWorks();

}  // namespace sys::app
