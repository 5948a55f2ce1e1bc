// The reading tools: the presets, the window's current sound, and finding a user preset.
#include <algorithm>
#include <cmath>
#include <system_error>

#include "ask/SoundTools.h"
#include "plugin/files/ReadFileLimited.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/PresetFolder.h"
#include "plugin/state/PresetNames.h"
#include "plugin/state/SoundFile.h"
#include "plugin/state/SoundFormat.h"

namespace formant::ask {
namespace {

constexpr std::size_t kListedUserPresets = 60;

bool sameAsciiCaseless(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

double valueOf(const formant::Sound& values, std::uint32_t id) {
  return values[static_cast<std::size_t>(paramRowIndex(id))];
}

}  // namespace

std::string SoundTools::userPresetsText() {
  const std::filesystem::path folder = windowPresetsFolder ? *windowPresetsFolder : presetsFolder;
  const std::vector<std::string> names = formant::state::listPresetNames(folder);
  std::string out = "The user's presets (" + formant::state::pathToUtf8(folder) + "): ";
  if (names.empty()) out += "none yet.\n";
  out += "\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i == kListedUserPresets) {
      out += "- and " + std::to_string(names.size() - kListedUserPresets) + " more.\n";
      break;
    }
    const auto values =
        formant::state::readPresetFile(formant::state::userPresetPath(folder, names[i]));
    out += "- " + names[i] + ": " + (values ? differsFromInitText(*values) : "not a preset file") + "\n";
  }
  return out;
}

std::string SoundTools::presetsText() { return factoryPresetsText() + "\n" + userPresetsText(); }

std::string SoundTools::noWindowAnswered() const {
  return "No plimb window answered. Open plimb's window in the DAW (the one to change was last "
         "opened or used), then try again. Settings folder: " +
         formant::state::pathToUtf8(settingsFolder);
}

std::optional<WindowSound> SoundTools::windowSound(std::string& error) {
  if (windowSoundHook) {
    std::optional<WindowSound> sound = windowSoundHook();
    if (!sound) error = noWindowAnswered();
    return sound;
  }

  const formant::link::LinkRequest request{formant::link::newLinkId(), formant::link::unixSeconds(),
                                           true, "", ""};
  const std::optional<formant::link::Answer> answer = askWindow(request);
  if (answer) windowPresetsFolder = newWindowFolder(answer->folder);
  const std::filesystem::path soundPath = formant::state::presetFilePath(linkFolder(), request.id);
  std::error_code ignored;
  if (!answer || !answer->ok) {
    std::filesystem::remove(soundPath, ignored);
    error = answer ? "The window couldn't give its sound: " + answer->reason : noWindowAnswered();
    return std::nullopt;
  }
  const std::optional<std::string> bytes =
      formant::state::readFileLimited(soundPath, formant::state::kMaxSoundBytes);
  std::filesystem::remove(soundPath, ignored);
  WindowSound sound{formant::initSound(), std::nullopt};
  if (!bytes || !formant::state::parseSound(bytes->data(), bytes->size(), sound.values, &sound.preset)) {
    error = "The window's sound couldn't be read.";
    return std::nullopt;
  }
  return sound;
}

dorv::JsonValue SoundTools::currentSound() {
  std::string error;
  const std::optional<WindowSound> sound = windowSound(error);
  if (!sound) return toolResult(error, true);
  std::string text;
  if (sound->preset) {
    bool edited = false;
    for (std::size_t row = 0; row < kParamCount; ++row) {
      const std::uint32_t id = kParams[row].id;
      if (id == 43 || id == 49) continue;  // Bypass and Oversampling are the user's own
      const double now = sound->values[row], saved = sound->preset->values[row];
      if (std::isnan(now) || std::isnan(saved) || now != saved) edited = true;
    }
    text = "The window has the preset \"" + sound->preset->name + "\"" +
           (edited ? ", edited.\n" : ", as saved.\n");
  } else {
    text = "The window's sound isn't from a preset.\n";
  }
  text += "As it differs from Init: " + differsFromInitText(sound->values) + "\n";
  if (valueOf(sound->values, 69) != 0) {
    text += "Repeat's strip has sections switched off (kept when starting from \"current\").\n";
  }
  if (valueOf(sound->values, 72) != 0) {
    text += valueOf(sound->values, 74) >= 0.5
                ? "Vowel has steps set along the bar, switched off now: the knob says where it is "
                  "(the steps and their switch are kept when starting from \"current\").\n"
                : "Vowel has steps set along the bar, which say where it is in the knob's place "
                  "(kept when starting from \"current\").\n";
  }
  return toolResult(text, false);
}

std::optional<formant::Sound> SoundTools::findUserPreset(const std::string& name) {
  std::vector<std::filesystem::path> folders;
  if (windowPresetsFolder) folders.push_back(*windowPresetsFolder);
  folders.push_back(presetsFolder);
  for (const std::filesystem::path& folder : folders) {
    for (const std::string& candidate : formant::state::listPresetNames(folder)) {
      if (!sameAsciiCaseless(candidate, name)) continue;
      const std::filesystem::path path = formant::state::userPresetPath(folder, candidate);
      std::error_code error;
      if (!std::filesystem::is_regular_file(path, error)) continue;
      const auto bytes = formant::state::readFileLimited(path, formant::state::kMaxSoundBytes);
      if (!bytes || bytes->empty()) continue;
      formant::Sound values = initSound();
      if (formant::state::parseSound(bytes->data(), bytes->size(), values)) return values;
    }
  }
  return std::nullopt;
}

}  // namespace formant::ask
