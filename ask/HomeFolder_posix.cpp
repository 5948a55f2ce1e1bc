#include <cstdlib>

#include "ask/HomeFolder.h"

namespace formant::ask {

std::filesystem::path homeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return {};
  return std::filesystem::path(home);
}

}  // namespace formant::ask
