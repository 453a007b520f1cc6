#pragma once
// Opening a web address in the user's browser.
#include <string>

namespace sys::os {

// Trims blanks, tabs, CR and LF around the address, then opens it with
// xdg-open, started directly (no shell) and reaped in the background. Only a
// non-empty http:// or https:// address (scheme in any case) is opened.
// false, with the reason in error, when the address is refused or xdg-open
// cannot be started.
bool OpenUrl(const std::string& address, std::string* error = nullptr);
// Whether OpenUrl would take the address (before starting xdg-open); the
// reason in error when not.
bool IsWebAddress(const std::string& address, std::string* error = nullptr);

}  // namespace sys::os
