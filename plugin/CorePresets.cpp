// The core's preset operations. Loading factory presets, randomize and the user preset file
// operations are not built yet: until they are, they change nothing and report failure.
#include "plugin/Core.h"

#include "plugin/PresetFolder.h"

namespace core {

void Core::loadFactoryPreset(int) {}
void Core::loadPresetFile() {}
void Core::savePresetFile(const std::string&) {}
std::string Core::saveNewPreset(const std::string&) { return {}; }
void Core::importPresetFile() {}
void Core::exportPresetFile(const std::string&) {}  // no export in this build
void Core::randomize(bool) {}

bool Core::presetFileIsCurrent() {
  if (!loadedPreset_ || presetFilePath_.empty() || !presetFileIdentity_) return false;
  return formant::state::fileIdentity(presetFilePath_) == presetFileIdentity_;
}

bool Core::saveOverPreset() { return false; }

std::vector<std::string> Core::userPresetNames() {
  const std::filesystem::path folder = presetsFolder();
  if (folder.empty()) return {};
  return formant::state::listPresetNames(folder);
}

std::string Core::currentUserPreset() { return {}; }
bool Core::loadUserPreset(const std::string&) { return false; }
bool Core::renameUserPreset(const std::string&, const std::string&) { return false; }
bool Core::deleteUserPreset(const std::string&) { return false; }

}  // namespace core
