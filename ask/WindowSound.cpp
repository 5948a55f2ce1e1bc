#include "ask/WindowSound.h"

#include "plugin/EditorController.h"
#include "plugin/state/FactoryPresets.h"

namespace formant::ask {

WindowSound snapshotSound(editor::EditorController& controller) {
  WindowSound sound;
  for (std::size_t row = 0; row < kParamCount; ++row) {
    sound.values[row] = controller.getParameter(static_cast<int>(row));
  }
  if (const formant::state::PresetFile* loaded = controller.loadedPreset()) {
    sound.preset = *loaded;
  } else if (const int index = controller.factoryPresetIndex();
             index >= 0 && index < static_cast<int>(formant::state::kFactoryPresetCount)) {
    const auto& factory = formant::state::kFactoryPresets[static_cast<std::size_t>(index)];
    sound.preset = formant::state::PresetFile{factory.name, factory.values};
  }
  return sound;
}

}  // namespace formant::ask
