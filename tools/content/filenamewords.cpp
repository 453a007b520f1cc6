/*
 * Splits text into lower-cased words and judges it by them. NamesItsFile tries the text's form
 * first, then looks for its words in the picture's name.
 */
#include "filenamewords.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace content {

std::vector<std::string> Words(std::string_view text) {
  // The last entry is the word being built, so several separators in a row open just one new word:
  // "Ho, Maia!" gives "ho" and "maia", and the empty entry left over is dropped.
  std::vector<std::string> words(1);
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      words.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

namespace {

bool IsNumber(const std::string& word) {
  return std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

bool HasAFileNamesForm(std::string_view words) {
  if (words.find_first_of("_/\\") != std::string_view::npos) return true;
  for (const char* extension : {".png", ".jpg", ".ogg", ".xml", ".lua", ".raw", ".txt", ".mvec"}) {
    const size_t at = words.find(extension);
    // Something must stand right before the dot: "bell.png" counts, a lone ".png" does not.
    if (at != std::string_view::npos && at > 0 && !std::isspace(static_cast<unsigned char>(words[at - 1]))) return true;
  }
  for (const std::string& word : Words(words)) {
    const bool letters = std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c); });
    const bool digits = std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
    if (letters && digits) return true;
  }
  return false;
}

bool NamesItsFile(std::string_view words, std::string_view pictureName) {
  if (HasAFileNamesForm(words)) return true;
  const std::vector<std::string> said = Words(words), name = Words(pictureName);
  if (said.size() < 2 || std::all_of(said.begin(), said.end(), IsNumber)) return false;
  // The words must follow one another without a gap; "ho bg" is not found in "ho_maiacave_bg".
  return std::search(name.begin(), name.end(), said.begin(), said.end()) != name.end();
}

}  // namespace content
