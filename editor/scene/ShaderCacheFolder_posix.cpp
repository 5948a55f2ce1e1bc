#include <cstdlib>

#include "editor/scene/GpuView.h"

namespace editor {

// Linux keeps caches under $XDG_CACHE_HOME, else ~/.cache; a relative setting is ignored.
std::filesystem::path shaderCacheFolder() {
  std::filesystem::path base;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') {
    base = cache;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::filesystem::path(home) / ".cache";
  }
  return base / "Plimb" / "ShaderCache";
}

}  // namespace editor
