#include "plugin/core/PresetState.h"

namespace core {

bool operator==(const PresetState& a, const PresetState& b) {
  if (a.factoryIndex != b.factoryIndex) return false;
  // Compared as text: two spellings of one file are two different ties.
  if (a.presetFilePath.native() != b.presetFilePath.native()) return false;
  if (a.identity != b.identity) return false;
  if (a.loadedPreset.has_value() != b.loadedPreset.has_value()) return false;
  if (!a.loadedPreset) return true;
  const auto& pa = *a.loadedPreset;
  const auto& pb = *b.loadedPreset;
  if (pa.name != pb.name) return false;
  for (std::size_t i = 0; i < pa.values.size(); ++i)
    if (!(pa.values[i] == pb.values[i])) return false;
  return true;
}

}  // namespace core
