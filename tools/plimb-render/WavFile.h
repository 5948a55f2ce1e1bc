// Stereo audio read from and written to WAV files, by our own small codec so that every
// platform reads the same way. Reads 8, 16, 24 and 32-bit PCM and 32 and 64-bit float (also in
// the extensible format); a mono file reads as two equal channels; files of more than two
// channels are refused. Writes 32-bit float stereo. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render {

struct StereoAudio {
  int sampleRate = 48000;
  std::vector<float> left;
  std::vector<float> right;
};

// The audio held by WAV file bytes; empty with the reason (a sentence part, no final period)
// in why when they are not a WAV file this codec reads. A data chunk cut short by the file's end
// gives the whole frames that are there.
std::optional<StereoAudio> parseWav(const std::vector<std::uint8_t>& bytes, std::string& why);

// The bytes of a 32-bit float stereo WAV file.
std::vector<std::uint8_t> composeWav(const StereoAudio& audio);

// The file's audio; empty with one sentence in error when it can't be read.
std::optional<StereoAudio> readWav(const std::string& path, std::string& error);

// Writes 32-bit float stereo WAV; false with one sentence in error on failure.
bool writeWav(const std::string& path, const StereoAudio& audio, std::string& error);

}  // namespace render
