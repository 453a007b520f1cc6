// The settings file: the pre-parse scan, then the XML parser, through the file
// layer as the engine reads it. Where the scan lets a document through at a
// small nesting limit and the parser reads it, the parsed tree must be no
// deeper than that limit: a deeper tree means the scan missed elements.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tinyxml.h>

#include "core/base/xmlnesting.h"
#include "core/files/memoryfile.h"
#include "core/settings/settings.h"
#include "core/settings/settingsfile.h"

namespace {

constexpr int kLimit = 16;

int Depth(const TiXmlNode* node) {
  int deepest = 0;
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
    if (child->ToElement()) deepest = std::max(deepest, 1 + Depth(child));
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  if (!XmlParseHazard(text, size, kLimit)) {
    std::string padded(text, size);
    padded.append(4, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (!document.Error() && Depth(&document) > kLimit) {
      std::fprintf(stderr, "settings: the scan passed a tree %d deep\n", Depth(&document));
      std::abort();
    }
  }
  RegisterMemoryFile("settings.xml", data, static_cast<uint32_t>(size));
  (void)ReadSettingsXml("settings.xml");
  RegisterMemoryFile("settings.xml", nullptr, 0);
  ClearConfig();
  return 0;
}
