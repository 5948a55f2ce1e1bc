#include "ask/SoundTools.h"

#include <system_error>

namespace formant::ask {

std::filesystem::path normaliseFolder(const std::filesystem::path& path) {
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) full = path;
  return full.lexically_normal();
}

SoundTools::SoundTools(const std::filesystem::path& settings, const std::filesystem::path& presets)
    : settingsFolder(normaliseFolder(settings)), presetsFolder(normaliseFolder(presets)) {}

std::optional<dorv::JsonValue> SoundTools::call(const std::string& name, const dorv::JsonValue&) {
  if (name == "plimb_controls") return toolResult(controlsText(), false);
  return std::nullopt;
}

}  // namespace formant::ask
