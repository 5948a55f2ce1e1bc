#include "plugin/state/SoundFormat.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace formant::state {
namespace {

constexpr char kMagic[4] = {'F', 'F', 'M', 'T'};
constexpr std::size_t kHeaderBytes = 8;  // magic and version
constexpr std::size_t kPairBytes = 12;   // u32 id, f64 value

std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

double readF64(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  return std::bit_cast<double>(bits);
}

void appendF64(std::vector<std::uint8_t>& bytes, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

bool fail(std::string* message, const char* text) {
  if (message) *message = text;
  return false;
}

}  // namespace

void appendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void appendValuesBlock(std::vector<std::uint8_t>& bytes, const Sound& values) {
  appendU32(bytes, static_cast<std::uint32_t>(kParamCount));
  for (std::size_t row = 0; row < kParamCount; ++row) {
    appendU32(bytes, kParams[row].id);
    appendF64(bytes, values[row]);
  }
}

std::vector<std::uint8_t> writeSound(const Sound& values, const PresetFile* preset) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(preset ? 2 * kSoundBytesV1 + preset->name.size() : kSoundBytesV1);
  for (const char c : kMagic) bytes.push_back(static_cast<std::uint8_t>(c));
  appendU32(bytes, preset ? 2 : 1);
  appendValuesBlock(bytes, values);
  if (preset) {
    appendU32(bytes, static_cast<std::uint32_t>(preset->name.size()));
    bytes.insert(bytes.end(), preset->name.begin(), preset->name.end());
    appendValuesBlock(bytes, preset->values);
  }
  return bytes;
}

const std::uint8_t* readValuesBlock(const std::uint8_t* first, const std::uint8_t* last,
                                    Sound& values) {
  if (!first || last < first || last - first < 4) return nullptr;
  const std::uint32_t count = readU32(first);
  first += 4;
  // 64-bit product: a 32-bit one would let a huge count wrap past this check.
  const std::uint64_t pairBytes = static_cast<std::uint64_t>(count) * kPairBytes;
  if (pairBytes > static_cast<std::uint64_t>(last - first)) return nullptr;
  for (std::uint32_t i = 0; i < count; ++i, first += kPairBytes) {
    const int row = paramRowIndex(readU32(first));
    const double value = readF64(first + 4);
    if (row < 0 || std::isnan(value)) continue;
    values[static_cast<std::size_t>(row)] = clampParam(row, value);
  }
  return first;
}

bool parseSound(const void* data, std::size_t size, Sound& values,
                std::optional<PresetFile>* preset, std::string* message) {
  const auto* first = static_cast<const std::uint8_t*>(data);
  if (!first || size < kHeaderBytes + 4) return fail(message, "The sound data is too short.");
  const std::uint8_t* last = first + size;
  if (std::memcmp(first, kMagic, sizeof kMagic) != 0) {
    return fail(message, "The data is not a sound (it does not begin with FFMT).");
  }
  const std::uint32_t version = readU32(first + 4);
  if (version != 1 && version != 2) {
    return fail(message, "The sound's format version is not 1 or 2.");
  }

  Sound sound = values;
  const std::uint8_t* p = readValuesBlock(first + kHeaderBytes, last, sound);
  if (!p) return fail(message, "The sound's values run past the end of the data.");

  std::optional<PresetFile> part;
  if (version == 2) {
    if (last - p < 4) return fail(message, "The sound's preset part is missing.");
    const std::uint64_t nameBytes = readU32(p);
    p += 4;
    if (nameBytes > static_cast<std::uint64_t>(last - p)) {
      return fail(message, "The sound's preset name runs past the end of the data.");
    }
    part.emplace();
    part->name.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(nameBytes));
    p += nameBytes;
    part->values = values;
    p = readValuesBlock(p, last, part->values);
    if (!p) return fail(message, "The preset's values run past the end of the data.");
  }
  if (p != last) return fail(message, "Extra bytes follow the sound.");

  values = sound;
  if (preset) *preset = std::move(part);
  return true;
}

}  // namespace formant::state
