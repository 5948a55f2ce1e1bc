// The theme file named by the environment variable PLIMB_THEME.
#pragma once

#include <string>

namespace editor {

// PLIMB_THEME as UTF-8 (read as UTF-16 on Windows); empty when it is not set or empty.
std::string themeFileVariable();

}  // namespace editor
