/*
 * Splits asset names at their first "?" and rebuilds them. Adding and removing both parse the
 * name's options into a set, change that set and join it again behind the stripped name, so
 * duplicates vanish and the words come out in set order.
 */
#include "core/assets/assetname.h"

#include <string_view>

namespace {

// An empty list becomes a bare "?", which yields no words.
TString OptionsOf(const TString& list) { return TString("?") + list; }

}  // namespace

TString StripAssetOptions(const TString& name) {
  std::string_view text = name.View();
  size_t mark = text.find('?');
  return mark == std::string_view::npos ? name : TString(text.substr(0, mark));
}

void ParseAssetOptions(const TString& name, TAssetOptions& options) {
  std::string_view text = name.View();
  size_t mark = text.find('?');
  if (mark == std::string_view::npos) return;
  size_t start = mark + 1;
  while (start < text.size()) {
    // Parsing "?a,,b," gives "a", an empty word and "b"; the last comma adds nothing, as start
    // then equals the size.
    size_t end = text.find_first_of(",?", start);
    if (end == std::string_view::npos) end = text.size();
    options.insert(TString(text.substr(start, end - start)));
    start = end + 1;
  }
}

TString JoinAssetOptions(const TAssetOptions& options) {
  if (options.empty()) return TString();
  TString joined("?");
  bool first = true;
  for (const TString& word : options) {
    if (!first) joined += ",";
    joined += word;
    first = false;
  }
  return joined;
}

TString AddAssetOptions(const TString& name, const TString& list) {
  TAssetOptions options;
  ParseAssetOptions(name, options);
  ParseAssetOptions(OptionsOf(list), options);
  return StripAssetOptions(name) + JoinAssetOptions(options);
}

TString RemoveAssetOptions(const TString& name, const TString& list) {
  TAssetOptions options, removed;
  ParseAssetOptions(name, options);
  ParseAssetOptions(OptionsOf(list), removed);
  for (const TString& word : removed) options.erase(word);
  return StripAssetOptions(name) + JoinAssetOptions(options);
}

TString GetAssetItem(const TString& name) {
  std::string_view text = name.View();
  // For "a<b>" open is 1 and close 3, so one character is taken from index 2.
  size_t open = text.rfind('<');
  size_t close = text.rfind('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return TString();
  return TString(text.substr(open + 1, close - open - 1));
}

TString StripAssetItem(const TString& name) {
  std::string_view text = name.View();
  size_t open = text.rfind('<');
  // Options behind the item go too: "a<b>?alpha" becomes "a".
  return open == std::string_view::npos ? name : TString(text.substr(0, open));
}
