// Fuzzes the FFMT reader: any bytes either fail, leaving the sound and preset untouched with a
// message, or give in-range values that write back and read again to the same sound and preset.
#include "plugin/state/SoundFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using formant::Sound;
using formant::state::PresetFile;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "parseSound fuzz: %s\n", what);
  std::abort();
}

bool inRange(const Sound& values) {
  for (std::size_t row = 0; row < formant::kParamCount; ++row) {
    if (!(formant::clampParam(static_cast<int>(row), values[row]) == values[row])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Sound init = formant::initSound();
  Sound values = init;
  std::optional<PresetFile> preset = PresetFile{"untouched", init};
  std::string message;
  if (!formant::state::parseSound(data, size, values, &preset, &message)) {
    if (values != init || !preset || preset->name != "untouched" || preset->values != init) {
      fault("a failed parse changed its output");
    }
    if (message.empty()) fault("a failed parse gave no message");
    return 0;
  }
  if (preset.has_value() != (data[4] == 2)) fault("the preset part does not follow the version");
  if (!inRange(values) || (preset && !inRange(preset->values))) {
    fault("a parsed value is out of range");
  }
  const std::vector<std::uint8_t> again =
      formant::state::writeSound(values, preset ? &*preset : nullptr);
  Sound reread = init;
  std::optional<PresetFile> rereadPreset;
  if (!formant::state::parseSound(again.data(), again.size(), reread, &rereadPreset)) {
    fault("a written sound does not read back");
  }
  if (reread != values || rereadPreset.has_value() != preset.has_value() ||
      (preset && (rereadPreset->name != preset->name || rereadPreset->values != preset->values))) {
    fault("a sound changed through a write and a read");
  }
  return 0;
}
