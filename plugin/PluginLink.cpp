// Loading a user preset by name for the file link and the ask feature's tool tasks.
#include <system_error>

#include "editor/Editor.h"
#include "editor/win32/Window.h"
#include "plugin/Plugin.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/PresetNames.h"

namespace plugin {

formant::link::Answer Plugin::loadPresetForLink(const std::string& name, const std::string& folder) {
  formant::link::Answer answer;
  const std::filesystem::path windowFolder =
      gui_.window ? gui_.window->userPresetFolder() : std::filesystem::path();
  const std::string windowFolderText = formant::state::pathToUtf8(windowFolder);

  if (!folder.empty() && gui_.window) {
    const std::filesystem::path given = formant::state::utf8ToPath(folder);
    if (given.is_absolute() && given.lexically_normal() != windowFolder.lexically_normal()) {
      std::error_code error;
      const bool same = std::filesystem::equivalent(given, windowFolder, error);
      if (error || !same) {
        answer.reason = "this window keeps its presets in " + windowFolderText + ", not " + folder;
        return answer;
      }
    }
  }

  const std::string normalized = formant::state::normalizePresetName(name);
  if (!normalized.empty()) {
    answer.ok = gui_.editor ? gui_.editor->loadUserPreset(normalized) : loadUserPreset(normalized);
  }
  if (!answer.ok) answer.reason = "no preset named \"" + name + "\" in " + windowFolderText;
  return answer;
}

}  // namespace plugin
