// The preset a sound came from: its name and the 74 values it was saved with.
#pragma once

#include <string>

#include "engine/Sound.h"

namespace formant::state {

struct PresetFile {
  std::string name;       // UTF-8
  formant::Sound values;  // kParams row order
};

}  // namespace formant::state
