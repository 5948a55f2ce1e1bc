/*
 * Reads PLIMB_THEME with getenv, turning its null result into an empty string.
 */
#include <cstdlib>

#include "editor/theme/ThemeFileVariable.h"

namespace editor {

std::string themeFileVariable() {
  const char* value = std::getenv("PLIMB_THEME");
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace editor
