// The spectrum analysis on its own: the FFT against a direct transform, band levels of known
// signals, samples that are not finite, and sample rates at which top bands hold no bin.
#include "editor/display/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

using editor::SpectrumAnalyser;

// Feeds synthetic stereo frames, left and right samples interleaved, to the spectrum analyser and
// compares the result with values found independently. The transform is tested alone through the
// analyser's work arrays; the other tests run the whole analysis into 32 display bands and, in
// most cases, 128 sonogram bands. An analyser keeps its last analysis, so band levels can be taken
// again at another rate without new frames.
std::vector<float> noiseFrames(unsigned seed) {
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  std::vector<float> frames(2 * editor::kSpectrumSize);
  for (float& s : frames) s = sample(random);
  return frames;
}

// A full-scale sine on both channels with a whole number of cycles in the 4096 frames.
std::vector<float> sineFrames(int cycles) {
  std::vector<float> frames(2 * editor::kSpectrumSize);
  for (int i = 0; i < editor::kSpectrumSize; ++i) {
    const auto s = static_cast<float>(
        std::sin(2.0 * std::numbers::pi * cycles * i / editor::kSpectrumSize));
    frames[2 * i] = frames[2 * i + 1] = s;
  }
  return frames;
}

// The band of count that holds frequency hz.
int bandOf(double hz, int count) {
  // The bands divide 20 Hz to 20 kHz evenly on a logarithmic scale. For 1171.875 Hz the share is
  // 0.589, which gives band 18 of 32 and band 75 of 128. The frequency must be at least 20 and
  // below 20000, or the index falls outside the bands.
  return static_cast<int>(std::floor(count * std::log(hz / 20.0) / std::log(1000.0)));
}

TEST(SpectrumTest, TheFftAgreesWithADirectTransformInDouble) {
  SpectrumAnalyser analyser;
  const std::vector<float> noise = noiseFrames(7);
  std::vector<std::complex<double>> input(editor::kSpectrumSize);
  for (int i = 0; i < editor::kSpectrumSize; ++i) {
    analyser.workRe[i] = noise[2 * i];
    analyser.workIm[i] = noise[2 * i + 1];
    // Kept separately because the transform overwrites the work arrays. Left is the real part and
    // right the imaginary part, so one complex transform carries both channels.
    input[i] = {noise[2 * i], noise[2 * i + 1]};
  }
  fft4096(analyser);

  std::vector<std::complex<double>> turns(editor::kSpectrumSize);
  for (int j = 0; j < editor::kSpectrumSize; ++j) {
    turns[j] = std::polar(1.0, -2.0 * std::numbers::pi * j / editor::kSpectrumSize);
  }
  double largestBin = 0, largestError = 0;
  for (int k = 0; k < editor::kSpectrumSize; ++k) {
    std::complex<double> sum = 0;
    for (int n = 0; n < editor::kSpectrumSize; ++n) {
      // The turns repeat every 4096 steps, so taking k * n modulo the size finds the exact table
      // entry and avoids the error of large angles.
      sum += input[n] * turns[(static_cast<std::size_t>(k) * n) % editor::kSpectrumSize];
    }
    largestBin = std::max(largestBin, std::abs(sum));
    // Bin k is read straight from index k, so the transform has to leave its output in natural
    // order.
    largestError = std::max(
        largestError, std::abs(sum - std::complex<double>(analyser.workRe[k], analyser.workIm[k])));
  }
  // The error is measured against the largest bin, since single-precision rounding grows with the
  // size of the sums and not with each bin's own value.
  EXPECT_LE(largestError, 1e-4 * largestBin) << largestError << " of " << largestBin;
}

TEST(SpectrumTest, AFullScaleSineReadsZeroDecibelsInItsBand) {
  SpectrumAnalyser analyser;
  // Bin 100 at 48 kHz: 1171.875 Hz.
  const std::vector<float> sine = sineFrames(100);
  std::vector<float> bands(32), sonogram(128);
  analyseSpectrum(analyser, sine.data(), 48000.0, bands.data(), sonogram.data());
  EXPECT_NEAR(bands[bandOf(1171.875, 32)], 0.0f, 0.01f);
  EXPECT_NEAR(sonogram[bandOf(1171.875, 128)], 0.0f, 0.01f);
  // Far from the sine only the window's leakage is left.
  EXPECT_LT(bands[bandOf(100.0, 32)], -60.0f);
}

TEST(SpectrumTest, SamplesThatAreNotFiniteLeaveEveryBandFinite) {
  SpectrumAnalyser analyser;
  std::vector<float> frames = noiseFrames(3);
  // Even indices are left samples and odd ones right, so both channels get bad values. Each bin
  // sums every sample, so a single one let through would spoil the whole spectrum.
  frames[10] = std::numeric_limits<float>::quiet_NaN();
  frames[11] = std::numeric_limits<float>::infinity();
  frames[501] = -std::numeric_limits<float>::infinity();
  frames[900] = 3e38f;  // clamped to 100000 first
  std::vector<float> bands(32), sonogram(128);
  analyseSpectrum(analyser, frames.data(), 48000.0, bands.data(), sonogram.data());
  for (float level : bands) EXPECT_TRUE(std::isfinite(level));
  for (float level : sonogram) EXPECT_TRUE(std::isfinite(level));
}

TEST(SpectrumTest, NoiseFillsEveryBandUnlessItsStartLiesAboveTheTopBin) {
  const std::vector<float> noise = noiseFrames(11);
  struct Case {
    double rate;
    double topHz;  // bands starting above this hold no bin
  };
  // At 8 kHz the top bin is at 4000 Hz. Band 24 of 32 starts near 3557 Hz and still holds noise,
  // while band 25 starts near 4413 Hz and stays at the floor. The 1e9 means that no band is
  // expected to be empty.
  for (const Case c : {Case{44100.0, 1e9}, Case{48000.0, 1e9}, Case{8000.0, 4000.0}}) {
    SpectrumAnalyser analyser;
    std::vector<float> shown(32), sonogram(128);
    analyseSpectrum(analyser, noise.data(), c.rate, shown.data(), sonogram.data());
    for (const std::vector<float>& bands : {shown, sonogram}) {
      const int count = static_cast<int>(bands.size());
      for (int i = 0; i < count; ++i) {
        const double low = 20.0 * std::pow(1000.0, static_cast<double>(i) / count);
        // The comparison works both ways: empty bands must sit exactly on the floor, and all
        // others must not, even low ones narrower than the spacing of the bins.
        EXPECT_EQ(bands[i] == editor::kSpectrumFloorDb, low > c.topHz)
            << c.rate << " Hz, band " << i << " of " << count << ": " << bands[i];
      }
    }
  }
}

TEST(SpectrumTest, ASampleRateThatCannotBeUsedCountsAs48kHz) {
  SpectrumAnalyser analyser;
  const std::vector<float> noise = noiseFrames(5);
  std::vector<float> expected(32), bands(32);
  analyseSpectrum(analyser, noise.data(), 48000.0, expected.data());
  for (const double rate : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}) {
    // Only the banding is repeated, on the analysis left by the call above, so the levels must
    // match exactly.
    bandLevels(analyser, rate, bands.data(), 32);
    EXPECT_EQ(bands, expected) << rate;
  }
  // The cached bin edges follow a change of rate.
  bandLevels(analyser, 44100.0, bands.data(), 32);
  // At 44.1 kHz the bins lie 10.77 Hz apart instead of 11.72, so they fall into the bands
  // differently; edges left over from 48 kHz would give the old levels again.
  EXPECT_NE(bands, expected);
}

}  // namespace
