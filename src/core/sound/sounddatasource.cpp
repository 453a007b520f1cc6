/*
 * Maps file extensions to builders, and uses that map both to find the file behind a path and to
 * open it. Lookups walk a copy of the map, so the mutex is not held while files are tested or a
 * builder opens one.
 */
#include "core/sound/sounddatasource.h"

#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/files/pathalias.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::map<TString, TSoundDataSourceBuilder*> builders;
};

// Built on first use, so registering works however early it is called.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

std::vector<std::pair<TString, TSoundDataSourceBuilder*>> RegisteredBuilders() {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  return {registry.builders.begin(), registry.builders.end()};
}

}  // namespace

void RegisterSoundDataSourceBuilder(const TString& extension, TSoundDataSourceBuilder* builder) {
  Registry& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.builders[extension] = builder;
}

TString ResolveSoundFile(const TString& path) {
  if (FileExists(path)) return path;
  for (const auto& [extension, builder] : RegisteredBuilders()) {
    TString candidate = path + "." + extension;
    if (FileExists(candidate)) return candidate;
  }
  return TString();
}

std::shared_ptr<TSoundDataSource> CreateSoundDataSource(const TString& fileName, bool stream) {
  const auto builders = RegisteredBuilders();
  const std::string_view name = fileName.View();
  // The last dot may belong to a folder: "a.b/c" gives the extension "b/c", which matches no
  // builder unless registered, and the loop below then tries "a.b/c.ogg" and the like.
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    const TString extension(name.substr(dot + 1));
    for (const auto& [known, builder] : builders)
      if (known == extension) return builder->CreateDataSource(fileName, stream);
  }
  for (const auto& [extension, builder] : builders) {
    TString candidate = fileName + "." + extension;
    if (FileExists(candidate)) return builder->CreateDataSource(candidate, stream);
  }
  return nullptr;
}
