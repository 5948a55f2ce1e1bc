#include <windows.h>

#include <cstdlib>

#include "editor/theme/ThemeFileVariable.h"

namespace editor {

std::string themeFileVariable() {
  const wchar_t* value = _wgetenv(L"PLIMB_THEME");
  if (value == nullptr || *value == 0) return {};
  // A broken surrogate becomes U+FFFD rather than failing.
  const int size = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, value, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating zero
  return text;
}

}  // namespace editor
