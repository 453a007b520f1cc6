#pragma once
// Whether words drawn on a picture are a file or asset name rather than
// words for the player, as a label made from a file name is: they have the
// form of a name (an underscore, a slash or backslash, a file's extension,
// letters and digits run together as in "layer2"), or they spell out two or
// more words of the picture's own name in its order ("ho maiacave" on
// "graphics/ho_maiacave/ho_maiacave_bg", "feather blue" on
// "graphics/mg_color/mg_color_feather_blue"). A lone number is a number, and a
// single word may be what the file was named after ("Bell" on ..._bell).
#include <string>
#include <string_view>
#include <vector>

namespace content {

// Lower-cased runs of letters and digits.
std::vector<std::string> Words(std::string_view text);

bool HasAFileNamesForm(std::string_view words);
// The form, or the name's words spelt out.
bool NamesItsFile(std::string_view words, std::string_view pictureName);

}  // namespace content
