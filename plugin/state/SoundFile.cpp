#include "plugin/state/SoundFile.h"

#include "plugin/files/ReadFileLimited.h"
#include "plugin/state/SoundFormat.h"

namespace formant::state {

std::optional<Sound> readPresetFile(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = readFileLimited(path, kMaxSoundBytes);
  if (!bytes || bytes->empty()) return std::nullopt;
  Sound values = initSound();
  if (!parseSound(bytes->data(), bytes->size(), values)) return std::nullopt;
  return values;
}

int writeSoundFile(const std::filesystem::path& path, const Sound& values) {
  return createFileNoReplace(path, writeSound(values)).error;
}

CreatedFile createPresetFile(const std::filesystem::path& path, const Sound& values) {
  return createFileNoReplace(path, writeSound(values));
}

}  // namespace formant::state
