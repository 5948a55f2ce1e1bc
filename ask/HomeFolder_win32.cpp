#include <cstdlib>

#include "ask/HomeFolder.h"

namespace formant::ask {

std::filesystem::path homeFolder() {
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  if (!profile || !profile[0]) return {};
  std::filesystem::path path(profile);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace formant::ask
