// The core's whole-sound operations: factory presets, the host state and randomize.
#include "plugin/core/Core.h"

#include "engine/ParamIds.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/core/Randomize.h"
#include "plugin/state/SoundFormat.h"

namespace core {

namespace {

RowSelection randomizedRows(bool repeatOnly) {
  RowSelection rows;
  for (std::size_t r = 0; r < formant::kParamCount; ++r)
    rows.set(r, isRandomized(repeatOnly, formant::kParams[r].id));
  return rows;
}

}  // namespace

// ---- Factory presets ------------------------------------------------------------------------

void Core::loadFactoryPreset(int index) {
  if (index < 0 || index >= static_cast<int>(formant::state::kFactoryPresetCount)) return;
  beginChange(true);
  factoryIndex_ = index;
  loadedPreset_.reset();
  presetFilePath_.clear();
  presetFileIdentity_.reset();
  applySound(formant::state::kFactoryPresets[static_cast<std::size_t>(index)].values, presetRows());
  endChange();
  factoryPresetLoaded(index);
}

void Core::exportPresetFile(const std::string&) {}  // no export in this build

// ---- Host state -----------------------------------------------------------------------------

std::vector<std::uint8_t> Core::saveState() const {
  const formant::Sound values = currentSound();
  if (loadedPreset_) return formant::state::writeSound(values, &*loadedPreset_);
  if (factoryIndex_ >= 0 && factoryIndex_ < static_cast<int>(formant::state::kFactoryPresetCount)) {
    const auto& factory = formant::state::kFactoryPresets[static_cast<std::size_t>(factoryIndex_)];
    const formant::state::PresetFile preset{factory.name, factory.values};
    return formant::state::writeSound(values, &preset);
  }
  return formant::state::writeSound(values, nullptr);
}

bool Core::loadState(const void* bytes, std::size_t size) {
  formant::Sound values = formant::initSound();
  std::optional<formant::state::PresetFile> preset;
  if (!formant::state::parseSound(bytes, size, values, &preset)) return false;

  for (std::size_t r = 0; r < formant::kParamCount; ++r)
    changeParameter(static_cast<int>(r), values[r], ParamEventKind::kSetQuietly, false);

  factoryIndex_ = preset ? formant::state::matchFactoryPreset(preset->values, preset->name)
                         : formant::state::matchFactoryPreset(values);
  // A factory sound is known by its index; its preset part only named it.
  if (factoryIndex_ >= 0) preset.reset();
  loadedPreset_ = std::move(preset);
  // A host state is never tied to a user preset file.
  presetFilePath_.clear();
  presetFileIdentity_.reset();

  clearHistory();
  allValuesChanged();
  return true;
}

// ---- Randomize ------------------------------------------------------------------------------

void Core::randomize(bool repeatOnly) {
  beginChange(true);
  const formant::Sound sound = makeRandomSound(currentSound(), rng_, repeatOnly);
  applySound(sound, randomizedRows(repeatOnly));
  endChange();
}

void Core::seedRandomizer(std::uint32_t seed) { rng_.seed(seed); }

}  // namespace core
