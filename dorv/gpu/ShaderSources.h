// The built-in WGSL texts as compiled into the program (generated from dorv/gpu/shaders/ at build
// time, in the table order of kShaderFiles in dorv/gpu/CMakeLists.txt). Read through ShaderLibrary.
#pragma once

#include <span>
#include <string_view>

namespace dorv {

struct ShaderSource {
  std::string_view name;
  std::string_view text;  // CR LF line ends
};

std::span<const ShaderSource> shaderSources();

}  // namespace dorv
