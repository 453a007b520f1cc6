#pragma once
// SDL unloads the OpenGL, EGL and driver libraries each time video stops. The
// memory those libraries keep in their globals then looks leaked to
// LeakSanitizer, which can no longer see the globals. Tests that make windows
// call this once a window exists, so every library loaded so far stays loaded
// for the rest of the run.
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

inline void PinLoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
