// Stereo audio read from and written to WAV files (libsndfile). A mono file reads as two equal
// channels; files of more than two channels are refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {

struct StereoAudio {
  int sampleRate = 48000;
  std::vector<float> left;
  std::vector<float> right;
};

// The file's audio; empty with one sentence in error when it can't be read.
std::optional<StereoAudio> readWav(const std::string& path, std::string& error);

// Writes 32-bit float stereo WAV; false with one sentence in error on failure.
bool writeWav(const std::string& path, const StereoAudio& audio, std::string& error);

}  // namespace render
