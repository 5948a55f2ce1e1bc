// The display's spectrum analysis: a 4096-point windowed FFT of each channel, the power of its
// 2049 bins, and levels of 32 or 128 logarithmic bands over 20 Hz to 20 kHz (a full-scale sine
// on both channels reads 0 dB in its band).
//
// Contracts:
// - One analyser per editor, main thread only. Every buffer is allocated by the constructor,
//   but for the band caches, which are sized on first use; after that nothing allocates.
// - The FFT is single precision, in place, without scaling, radix 2 with the butterflies in
//   their usual order (four at a time with SSE2, the same operations). Before it a sample that
//   is not finite counts as 0 and every sample is clamped to -100000..100000.
// - Band bin edges are computed once per sample rate and band count and kept.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace editor {

inline constexpr int kSpectrumSize = 4096;
inline constexpr int kSpectrumBins = kSpectrumSize / 2 + 1;  // 0..2048
inline constexpr int kShownBandCount = 32;
inline constexpr int kSonogramBandCount = 128;
// A band with nothing in it, and the floor of every level.
inline constexpr float kSpectrumFloorDb = -120.0f;

class SpectrumAnalyser {
public:
  SpectrumAnalyser();

  // The periodic Hann window and half its sum (the amplitude of a full-scale sine after it).
  std::vector<float> window;
  double windowHalfSum = 0;
  // The power of bins 0..2048, summed over the channels analysed.
  std::vector<float> power;
  // The FFT's work buffer, real and imaginary parts apart.
  std::vector<float> workRe, workIm;

  // The bit reversal of each index and its pairs (i < j); the twiddles of each stage, one after
  // the other: stage of block length L holds cos and sin of -2 pi j / 4096 for j = 0, 4096 / L,
  // ... (L / 2 of them), each computed in single precision.
  std::vector<std::uint16_t> reversed, swaps;
  std::vector<float> twiddleRe, twiddleIm;

  // One band's bins: first..last (the largest wins), or an interpolation at bin position t
  // when the band holds no whole bin, or nothing above the top bin.
  struct BandBins {
    int first = 0, last = -1;
    double t = 0;  // used when last < first
    bool empty = false;
  };
  struct BandCache {
    double sampleRate = 0;  // 0: not computed
    std::vector<BandBins> bands;
  };
  std::array<BandCache, 2> bandCaches;  // 32 and 128 bands
};

// In-place forward transform of workRe/workIm.
void fft4096(SpectrumAnalyser& analyser);

// Levels in dB (floor -120) of `count` bands (32 or 128) from the analyser's power. A sample
// rate that is not finite or not above 0 counts as 48000 Hz.
void bandLevels(SpectrumAnalyser& analyser, double sampleRate, float* out, int count);

// Clears the power, adds both channels of 4096 interleaved stereo frames, and writes the 32
// band levels, and the 128 when sonogram is given.
void analyseSpectrum(SpectrumAnalyser& analyser, const float* frames, double sampleRate,
                     float* bands, float* sonogram = nullptr);

// The centre of band i of count in hertz: 20 x 1000^((i + 0.5) / count).
double bandCentreHz(int band, int count);

}  // namespace editor
