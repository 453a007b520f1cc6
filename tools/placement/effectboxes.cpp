/*
 * Answers which boxes an effect script covers at a point by calling effectarea::Measure on first
 * request and from a cache after that.
 */
#include "tools/placement/effectboxes.h"

#include <cstdio>
#include <map>
#include <memory>

#include "core/files/pathalias.h"
#include "tools/effectarea/effectarea.h"

namespace placement {

EffectAreaOf BuiltEffectBoxes(const std::string& dataFolder) {
  // Held by shared pointer so that copies of the returned lambda fill one cache, which its const
  // captures still allow.
  auto measured = std::make_shared<std::map<std::string, std::vector<EffectBox>>>();
  return [dataFolder, measured](const std::string& script, int x, int y) {
    const std::string key = script + "@" + std::to_string(x) + "," + std::to_string(y);
    auto found = measured->find(key);
    if (found != measured->end()) return found->second;
    std::vector<EffectBox> boxes;
    effectarea::Coverage coverage;
    std::string error;
    if (effectarea::Measure(dataFolder, script, x, y, coverage, error))
      for (const effectarea::Box& box : coverage.boxes) boxes.push_back({box.x, box.y, box.w, box.h});
    else
      std::fprintf(stderr, "%s: what it covers is not known (%s); nothing is kept clear of it\n", script.c_str(),
                   error.c_str());
    ClearAliases();
    // A failed measurement is kept too, as an empty list, so its message prints once per key.
    return measured->emplace(key, boxes).first->second;
  };
}

}  // namespace placement
