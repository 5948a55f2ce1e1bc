#include "tools/plimb-render/WavFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace render {
namespace {

// Format tags of the fmt chunk.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t readLe(const std::uint8_t* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

void writeLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void writeTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// One sample as a float in -1..1 (integers scaled by 2^(bits - 1), as audio tools do).
float sampleAt(const std::uint8_t* p, std::uint16_t format, int bits) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      const std::uint32_t raw = readLe(p, 4);
      float value;
      std::memcpy(&value, &raw, 4);
      return value;
    }
    const std::uint64_t raw = readLe(p, 4) | (std::uint64_t{readLe(p + 4, 4)} << 32);
    double value;
    std::memcpy(&value, &raw, 8);
    return static_cast<float>(value);
  }
  if (bits == 8) return (static_cast<int>(p[0]) - 128) / 128.0f; // 8-bit WAV is unsigned
  const int bytes = bits / 8;
  // Sign-extend from the sample's top bit, then scale by its full range.
  const std::uint32_t raw = readLe(p, bytes) << (32 - bits);
  return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(raw)) / 2147483648.0);
}

std::filesystem::path pathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::optional<StereoAudio> parseWav(const std::vector<std::uint8_t>& bytes, std::string& why) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    why = "it is not a WAV file";
    return std::nullopt;
  }
  const std::uint8_t* fmt = nullptr;
  std::uint32_t fmtSize = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size() && !data;) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::size_t size = readLe(chunk + 4, 4);
    const std::size_t available = bytes.size() - (at + 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size <= available) {
      fmt = chunk + 8;
      fmtSize = static_cast<std::uint32_t>(size);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = std::min(size, available);
    }
    at += 8 + size + (size & 1); // chunks are padded to an even size
  }
  if (!fmt || fmtSize < 16 || !data) {
    why = "it is not a WAV file";
    return std::nullopt;
  }
  std::uint16_t format = static_cast<std::uint16_t>(readLe(fmt, 2));
  const int channels = static_cast<int>(readLe(fmt + 2, 2));
  const auto sampleRate = readLe(fmt + 4, 4);
  const int bits = static_cast<int>(readLe(fmt + 14, 2));
  // The extensible format names the real one in the first two bytes of its sub-format id.
  if (format == kFormatExtensible && fmtSize >= 26) format = static_cast<std::uint16_t>(readLe(fmt + 24, 2));
  const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool floats = format == kFormatFloat && (bits == 32 || bits == 64);
  if (!pcm && !floats) {
    why = "its sample format is not 8, 16, 24 or 32-bit PCM or 32 or 64-bit float";
    return std::nullopt;
  }
  if (sampleRate == 0 || sampleRate > 1'000'000) {
    why = "its sample rate is not usable";
    return std::nullopt;
  }
  if (channels < 1 || channels > 2) {
    why = "it has " + std::to_string(channels) + " channels; only mono and stereo are read";
    return std::nullopt;
  }
  const std::size_t sampleBytes = static_cast<std::size_t>(bits / 8);
  const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(channels);
  const std::size_t frames = dataSize / frameBytes;
  StereoAudio audio;
  audio.sampleRate = static_cast<int>(sampleRate);
  audio.left.resize(frames);
  audio.right.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const std::uint8_t* frame = data + i * frameBytes;
    audio.left[i] = sampleAt(frame, format, bits);
    audio.right[i] = sampleAt(frame + frameBytes - sampleBytes, format, bits);
  }
  return audio;
}

std::vector<std::uint8_t> composeWav(const StereoAudio& audio) {
  const std::size_t frames = std::min(audio.left.size(), audio.right.size());
  const auto dataSize = static_cast<std::uint32_t>(frames * 8);
  std::vector<std::uint8_t> out;
  out.reserve(58 + dataSize);
  writeTag(out, "RIFF");
  writeLe(out, 50 + dataSize, 4); // WAVE, fmt (8 + 18), fact (8 + 4), data header (8)
  writeTag(out, "WAVE");
  writeTag(out, "fmt ");
  writeLe(out, 18, 4);
  writeLe(out, kFormatFloat, 2);
  writeLe(out, 2, 2);
  writeLe(out, static_cast<std::uint32_t>(audio.sampleRate), 4);
  writeLe(out, static_cast<std::uint32_t>(audio.sampleRate) * 8, 4); // bytes per second
  writeLe(out, 8, 2);                                              // bytes per frame
  writeLe(out, 32, 2);
  writeLe(out, 0, 2); // no extension
  // Formats other than PCM carry their frame count in a fact chunk.
  writeTag(out, "fact");
  writeLe(out, 4, 4);
  writeLe(out, static_cast<std::uint32_t>(frames), 4);
  writeTag(out, "data");
  writeLe(out, dataSize, 4);
  for (std::size_t i = 0; i < frames; ++i) {
    for (const float sample : {audio.left[i], audio.right[i]}) {
      std::uint32_t raw;
      std::memcpy(&raw, &sample, 4);
      writeLe(out, raw, 4);
    }
  }
  return out;
}

std::optional<StereoAudio> readWav(const std::string& path, std::string& error) {
  std::ifstream file(pathOf(path), std::ios::binary);
  if (!file) {
    error = "Couldn't read " + path + ": the file can't be opened.";
    return std::nullopt;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    error = "Couldn't read " + path + ": reading it failed.";
    return std::nullopt;
  }
  std::string why;
  auto audio = parseWav(bytes, why);
  if (!audio) error = "Couldn't read " + path + ": " + why + ".";
  return audio;
}

bool writeWav(const std::string& path, const StereoAudio& audio, std::string& error) {
  std::ofstream file(pathOf(path), std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "Couldn't write " + path + ": the file can't be created.";
    return false;
  }
  const std::vector<std::uint8_t> bytes = composeWav(audio);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    error = "Couldn't write all of " + path + ".";
    return false;
  }
  return true;
}

}  // namespace render
