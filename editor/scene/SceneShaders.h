// The WGSL pieces of the editor's scene layers, compiled into the program from
// editor/scene/shaders.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// The text of a piece by its file name ("fullscreen.wgsl", ...); empty for an unknown name.
std::string_view sceneShaderPiece(std::string_view name);

// The model picture's shrink module: the full-screen piece and the shrink piece.
std::string shrinkShaderSource();

}  // namespace editor
