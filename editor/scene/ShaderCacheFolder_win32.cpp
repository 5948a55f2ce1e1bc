#include <cstdlib>

#include "editor/scene/GpuView.h"

namespace editor {

std::filesystem::path shaderCacheFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !local[0]) return {};
  const std::filesystem::path base(local);
  if (!base.is_absolute()) return {};
  return base / L"Plimb" / L"ShaderCache";
}

}  // namespace editor
