// The sound of an open plug-in window: its 74 values and the preset it came from, for the file
// link and the sound tools.
#pragma once

#include <optional>

#include "engine/Sound.h"
#include "plugin/state/PresetFile.h"

namespace editor {
class EditorController;
}

namespace formant::ask {

struct WindowSound {
  formant::Sound values{};                            // kParams row order
  std::optional<formant::state::PresetFile> preset;   // a factory preset counts too
};

// The current values, with the loaded preset when there is one, else the factory preset the
// sound is, else none. Main thread.
WindowSound snapshotSound(editor::EditorController& controller);

}  // namespace formant::ask
