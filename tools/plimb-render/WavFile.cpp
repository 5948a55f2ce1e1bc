#include "tools/plimb-render/WavFile.h"

#include <sndfile.h>

namespace render {
namespace {

// libsndfile's reason for the last failed open, without its own final period.
std::string openFailure() {
  std::string why = sf_strerror(nullptr);
  while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
  return why;
}

}  // namespace

std::optional<StereoAudio> readWav(const std::string& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = "Couldn't read " + path + ": " + openFailure() + ".";
    return std::nullopt;
  }
  if (info.channels < 1 || info.channels > 2) {
    sf_close(file);
    error = path + " has " + std::to_string(info.channels) + " channels; only mono and stereo are read.";
    return std::nullopt;
  }
  std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * info.channels);
  const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  StereoAudio audio;
  audio.sampleRate = info.samplerate;
  audio.left.resize(static_cast<std::size_t>(got));
  audio.right.resize(static_cast<std::size_t>(got));
  for (std::size_t i = 0; i < audio.left.size(); ++i) {
    audio.left[i] = interleaved[i * info.channels];
    audio.right[i] = interleaved[i * info.channels + info.channels - 1];
  }
  return audio;
}

bool writeWav(const std::string& path, const StereoAudio& audio, std::string& error) {
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    error = "Couldn't write " + path + ": " + openFailure() + ".";
    return false;
  }
  std::vector<float> interleaved(audio.left.size() * 2);
  for (std::size_t i = 0; i < audio.left.size(); ++i) {
    interleaved[2 * i] = audio.left[i];
    interleaved[2 * i + 1] = audio.right[i];
  }
  const auto frames = static_cast<sf_count_t>(audio.left.size());
  const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
  if (sf_close(file) != 0 || !ok) {
    error = "Couldn't write all of " + path + ".";
    return false;
  }
  return true;
}

}  // namespace render
