#include "editor/scene/SceneShaders.h"

namespace editor {

std::string_view sceneShader(std::string_view name) {
  for (const dorv::ShaderSource& source : sceneShaderSources()) {
    if (source.name == name) return source.text;
  }
  return {};
}

std::string joinSceneShaders(std::initializer_list<std::string_view> names) {
  std::string text;
  for (std::string_view name : names) {
    if (!text.empty()) text += '\n';
    text += sceneShader(name);
  }
  return text;
}

}  // namespace editor
