// The plug-in sounds the same on every platform it is built for: a render by this platform's
// plimb-render of this platform's plimb.clap matches a fingerprint of the same render made on
// Linux (checked in beside this file). Maths libraries differ by an ulp or two between
// platforms, so the fingerprint holds windowed levels compared with a tolerance, never bits.
//
// After a deliberate change of the sound, write the fingerprint anew on Linux with
//   PLIMB_UPDATE_RENDER_FINGERPRINT=1 build/test/tests/tools/plimb_tools_tests --gtest_filter='RenderFingerprint.*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/TempFolder.h"
#include "plugin/support/ChildProcess.h"
#include "tools/plimb-render/WavFile.h"

namespace {

using render::StereoAudio;

constexpr int kFingerprintRate = 48000;
constexpr std::size_t kWindow = 960; // 20 ms: fine enough to place a Repeat slice or a limiter dip

// Two seconds of a 110 Hz sawtooth under noise, from integers only, so that every platform
// feeds the plug-in the same bits.
StereoAudio testSignal() {
  StereoAudio a;
  a.sampleRate = kFingerprintRate;
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < 2 * kFingerprintRate; ++i) {
    noise = noise * 1664525u + 1013904223u; // the Numerical Recipes LCG
    const float hiss = static_cast<float>(static_cast<std::int32_t>(noise) >> 8) / 8388608.0f;
    const float saw = static_cast<float>((i * 110) % kFingerprintRate) / kFingerprintRate * 2.0f - 1.0f;
    a.left.push_back(0.4f * saw + 0.1f * hiss);
    a.right.push_back(0.3f * saw - 0.15f * hiss);
  }
  return a;
}

// Settings that take the signal through most of the engine: drive, filter and formants with
// both modulators, the sub split, Repeat with pitch and chance, and the limiter.
const std::vector<std::string> kSettings = {
    "--tempo", "120", "--tail", "0.25",
    "--set", "Cutoff=0.55", "--set", "Resonance=0.6", "--set", "Drive=0.7",
    "--set", "Formant Mix=0.6", "--set", "Formant Shift=3", "--set", "Cutoff LFO=0.5",
    "--set", "Vowel LFO=0.7", "--set", "Cutoff Env=0.4", "--set", "Repeat Pitch=7",
    "--set", "Repeat Chance=0.6", "--set", "Repeat=1@0.5", "--set", "Filter Mode=BP@1.5"};

// Per window and channel: the RMS level and the mean (which keeps the sign).
std::vector<double> fingerprint(const StereoAudio& audio) {
  std::vector<double> values;
  for (std::size_t start = 0; start + kWindow <= audio.left.size(); start += kWindow) {
    for (const auto* channel : {&audio.left, &audio.right}) {
      double sum = 0, squares = 0;
      for (std::size_t i = start; i < start + kWindow; ++i) {
        sum += (*channel)[i];
        squares += double{(*channel)[i]} * (*channel)[i];
      }
      values.push_back(std::sqrt(squares / kWindow));
      values.push_back(sum / kWindow);
    }
  }
  return values;
}

TEST(RenderFingerprint, ThePlugInSoundsAsItDoesOnLinux) {
  plimbtest::TempFolder folder;
  std::string error;
  ASSERT_TRUE(render::writeWav((folder / "in.wav").string(), testSignal(), error)) << error;
  std::vector<std::string> args = {PLIMB_CLAP_PATH, (folder / "in.wav").string(), (folder / "out.wav").string()};
  args.insert(args.end(), kSettings.begin(), kSettings.end());
  // The tool itself, as a user runs it: its own process, its own module loading.
  ASSERT_EQ(plimbtest::runProcess(PLIMB_RENDER_PATH, args), 0);
  const auto out = render::readWav((folder / "out.wav").string(), error);
  ASSERT_TRUE(out) << error;
  ASSERT_EQ(out->left.size(), std::size_t{2 * kFingerprintRate + kFingerprintRate / 4});
  const std::vector<double> measured = fingerprint(*out);

  if (std::getenv("PLIMB_UPDATE_RENDER_FINGERPRINT")) {
    std::ofstream file(PLIMB_RENDER_FINGERPRINT_PATH);
    file.precision(9);
    for (std::size_t i = 0; i < measured.size(); ++i) file << measured[i] << ((i + 1) % 4 ? ' ' : '\n');
    GTEST_SKIP() << "wrote " << PLIMB_RENDER_FINGERPRINT_PATH;
  }
  std::ifstream file(PLIMB_RENDER_FINGERPRINT_PATH);
  std::vector<double> expected;
  for (double v; file >> v;) expected.push_back(v);
  ASSERT_EQ(measured.size(), expected.size());
  // Levels here are 0.01 to 1. Linux and Windows renders differ by at most 1.5e-6 in a sample
  // (measured), a seventh of the tightest tolerance here; a wrong filter, slice or gain moves them by far more.
  for (std::size_t i = 0; i < measured.size(); ++i) {
    const std::size_t window = i / 4;
    EXPECT_NEAR(measured[i], expected[i], 1e-5 + 1e-4 * std::abs(expected[i]))
        << (i % 4 < 2 ? "left " : "right ") << (i % 2 ? "mean" : "RMS") << " of window " << window
        << " (" << window * kWindow * 1000 / kFingerprintRate << " ms)";
  }
}

}  // namespace
