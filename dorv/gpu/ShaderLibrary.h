// The framework's built-in WGSL sources by file name, with a small include table: a module's
// included modules are placed before its own text. Every pipeline takes its code from `compose`.
//
// The texts are compiled into the program from dorv/gpu/shaders/*.wgsl with CR LF line ends.
// Thread: any; the table is constant. Names are compared as exact byte strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorv {

class ShaderLibrary {
public:
  // The built-in text of that name; empty for an unknown name.
  static std::string_view source(std::string_view name);
  // The modules the include table lists for a known name, in table order, then the name itself;
  // empty for an unknown name.
  static std::vector<std::string_view> includes(std::string_view name);
  // The texts of `includes(name)` joined by single line feeds; empty for an unknown name.
  static std::string compose(std::string_view name);
  // The table's names in table order.
  static std::vector<std::string_view> names();
};

}  // namespace dorv
