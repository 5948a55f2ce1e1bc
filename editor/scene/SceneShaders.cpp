#include "editor/scene/SceneShaders.h"

namespace editor {

std::string shrinkShaderSource() {
  std::string source(sceneShaderPiece("fullscreen.wgsl"));
  source += '\n';
  source += sceneShaderPiece("shrink.wgsl");
  return source;
}

}  // namespace editor
