#pragma once
// Writing the generated files so that an unchanged table costs nothing: a
// file whose text is the same is not touched, so its time stays and nothing
// that includes it is compiled again.
#include <string>

namespace tablegen {

// False when the file cannot be written. changed (optional) tells whether it was.
bool WriteIfChanged(const std::string& path, const std::string& text, bool* changed = nullptr);
bool ReadWholeFile(const std::string& path, std::string& text);

}  // namespace tablegen
