// The editor scene's own WGSL texts as compiled into the program (generated from
// editor/scene/shaders/ at build time, CR LF line ends), by file name. The pieces:
//   cover.wgsl         the vertex entry point "cover": one triangle over the whole target
//   sonogram.wgsl      the sonogram's fragment entry point "draw"
//   fluid-grid.wgsl    the breath grid's size N and cellIndex
//   breath.wgsl        the breath's seven compute entry points (needs fluid-grid)
//   breath-shade.wgsl  the breath's fragment entry point "shade" (needs fluid-grid)
//   shrink.wgsl        the model picture's fragment entry point "shrink" (with cover)
// Thread: any; the table is constant.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "dorv/gpu/ShaderSources.h"

namespace editor {

std::span<const dorv::ShaderSource> sceneShaderSources();

// The text of that name; empty for an unknown name.
std::string_view sceneShader(std::string_view name);
// The texts of the named pieces joined by line feeds, in the order given (one shader module).
std::string joinSceneShaders(std::initializer_list<std::string_view> names);

}  // namespace editor
