/*
 * Turns a block of interleaved stereo samples into decibel levels for bands spaced evenly by pitch
 * from 20 Hz to 20 kHz. The SpectrumAnalyser constructor prepares the window, the swap list and
 * the twiddles once. For each channel analyseSpectrum fills workRe and workIm, runs fft4096 on
 * them in place and adds to power; after both channels bandLevels reads power for one or two band
 * counts. An analysis overwrites these buffers, so two calls must not use one analyser at the same
 * time.
 */
#include "editor/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace editor {

namespace {

// Samples beyond this are clamped before the window, so one wild sample cannot overflow a bin.
constexpr float kSpectrumSampleLimit = 100000.0f;
// Amplitudes at or below this read as the floor.
constexpr double kSpectrumSilentAmplitude = 1e-6;
// A sample rate that cannot be used counts as this.
constexpr double kSpectrumFallbackRate = 48000.0;

// Reverses the bits of an index, one loop turn for each of the 12 bits of 4096: 1 becomes 2048 and
// 3 becomes 3072.
int spectrumBitReverse(int i) {
  int r = 0;
  for (int bit = 1; bit < kSpectrumSize; bit <<= 1) {
    r = (r << 1) | (i & 1);
    i >>= 1;
  }
  return r;
}

void computeBandBins(SpectrumAnalyser::BandCache& cache, double sampleRate, int count) {
  cache.sampleRate = sampleRate;
  // Fresh entries drop what an earlier sample rate left, because the loop sets empty and t for
  // some bands only.
  cache.bands.assign(static_cast<std::size_t>(count), {});
  const double binWidth = sampleRate / kSpectrumSize;
  for (int i = 0; i < count; ++i) {
    SpectrumAnalyser::BandBins& band = cache.bands[static_cast<std::size_t>(i)];
    const double low = 20.0 * std::pow(1000.0, static_cast<double>(i) / count);
    const double high = 20.0 * std::pow(1000.0, static_cast<double>(i + 1) / count);
    const double first = std::ceil(low / binWidth);
    const double last = std::floor(high / binWidth);
    // Compared while still a double, so the huge quotient of a tiny sample rate never reaches the
    // cast to int.
    if (first >= kSpectrumBins) {
      band.empty = true;
      continue;
    }
    band.first = static_cast<int>(first);
    band.last = static_cast<int>(std::min(last, static_cast<double>(kSpectrumBins - 1)));
    // A band that holds no whole bin keeps last below first, which tells bandLevels to interpolate
    // at t. With 64 bands at 48 kHz the first band covers bins 1.71 to 1.90, so first is 2, last
    // is 1 and t is 1.80.
    if (last < first) band.t = bandCentreHz(i, count) / binWidth;
  }
}

}  // namespace

SpectrumAnalyser::SpectrumAnalyser()
    : window(kSpectrumSize), power(kSpectrumBins), workRe(kSpectrumSize), workIm(kSpectrumSize) {
  double sum = 0;
  for (int i = 0; i < kSpectrumSize; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kSpectrumSize);
    window[static_cast<std::size_t>(i)] = static_cast<float>(w);
    sum += window[static_cast<std::size_t>(i)];
  }
  // A sine of amplitude 1 centred on a bin reaches half the window's sum there, about 1024, so
  // dividing by this reads it as 0 dB.
  windowHalfSum = 0.5 * sum;

  for (int i = 0; i < kSpectrumSize; ++i) {
    const int j = spectrumBitReverse(i);
    // Each pair is listed once; listing it from both ends would swap it back.
    if (i < j) {
      swaps.push_back(static_cast<std::uint16_t>(i));
      swaps.push_back(static_cast<std::uint16_t>(j));
    }
  }

  // The base table of 2048 twiddles, then each stage's strided share of it laid out in a row.
  std::vector<float> baseRe(kSpectrumSize / 2), baseIm(kSpectrumSize / 2);
  for (int j = 0; j < kSpectrumSize / 2; ++j) {
    const float angle = -2.0f * std::numbers::pi_v<float> * static_cast<float>(j) /
                        static_cast<float>(kSpectrumSize);
    baseRe[static_cast<std::size_t>(j)] = std::cos(angle);
    baseIm[static_cast<std::size_t>(j)] = std::sin(angle);
  }
  for (int length = 2; length <= kSpectrumSize; length *= 2) {
    const int stride = kSpectrumSize / length;
    for (int i = 0; i < length / 2; ++i) {
      twiddleRe.push_back(baseRe[static_cast<std::size_t>(stride * i)]);
      twiddleIm.push_back(baseIm[static_cast<std::size_t>(stride * i)]);
    }
  }
}

void fft4096(SpectrumAnalyser& analyser) {
  float* const re = analyser.workRe.data();
  float* const im = analyser.workIm.data();
  const std::uint16_t* swap = analyser.swaps.data();
  for (std::size_t k = 0; k < analyser.swaps.size(); k += 2) {
    std::swap(re[swap[k]], re[swap[k + 1]]);
    std::swap(im[swap[k]], im[swap[k + 1]]);
  }
  const float* twiddleRe = analyser.twiddleRe.data();
  const float* twiddleIm = analyser.twiddleIm.data();
  for (int length = 2; length <= kSpectrumSize; length *= 2) {
    const int half = length / 2;
    for (int start = 0; start < kSpectrumSize; start += length) {
      float* __restrict aRe = re + start;
      float* __restrict aIm = im + start;
      float* __restrict bRe = re + start + half;
      float* __restrict bIm = im + start + half;
      for (int i = 0; i < half; ++i) {
        const float tRe = bRe[i] * twiddleRe[i] - bIm[i] * twiddleIm[i];
        const float tIm = bRe[i] * twiddleIm[i] + bIm[i] * twiddleRe[i];
        // b is written first because both outputs need the old a.
        bRe[i] = aRe[i] - tRe;
        bIm[i] = aIm[i] - tIm;
        aRe[i] = aRe[i] + tRe;
        aIm[i] = aIm[i] + tIm;
      }
    }
    // The tables hold 1, 2, 4 and so on up to 2048 twiddles in a row, so each stage steps over its
    // own share to reach the next.
    twiddleRe += half;
    twiddleIm += half;
  }
}

double bandCentreHz(int band, int count) {
  return 20.0 * std::pow(1000.0, (band + 0.5) / count);
}

void bandLevels(SpectrumAnalyser& analyser, double sampleRate, float* out, int count) {
  // Done before the cache test: a NaN rate equals nothing and would rebuild the bands on each
  // call.
  if (!std::isfinite(sampleRate) || sampleRate <= 0) sampleRate = kSpectrumFallbackRate;
  // Two caches let an analysis ask for both counts in turn without recomputing either.
  SpectrumAnalyser::BandCache& cache = analyser.bandCaches[count == kShownBandCount ? 0 : 1];
  if (cache.sampleRate != sampleRate || cache.bands.size() != static_cast<std::size_t>(count)) {
    computeBandBins(cache, sampleRate, count);
  }
  const float* power = analyser.power.data();
  const double halfSum = analyser.windowHalfSum;
  for (int i = 0; i < count; ++i) {
    const SpectrumAnalyser::BandBins& band = cache.bands[static_cast<std::size_t>(i)];
    if (band.empty) {
      out[i] = kSpectrumFloorDb;
      continue;
    }
    double amplitude;
    if (band.last < band.first) {
      const double j = std::floor(band.t);
      const auto bin = static_cast<std::size_t>(j);
      const double frac = band.t - j;
      amplitude = std::sqrt(power[bin]) / halfSum * (1.0 - frac) +
                  std::sqrt(power[std::min<std::size_t>(bin + 1, kSpectrumBins - 1)]) / halfSum *
                      frac;
    } else {
      float largest = 0;
      // The largest bin is taken rather than the sum, so a single tone does not read louder in a
      // wider band.
      for (int b = band.first; b <= band.last; ++b) largest = std::max(largest, power[b]);
      amplitude = std::sqrt(static_cast<double>(largest)) / halfSum;
    }
    out[i] = amplitude > kSpectrumSilentAmplitude ? static_cast<float>(20.0 * std::log10(amplitude))
                                                  : kSpectrumFloorDb;
  }
}

void analyseSpectrum(SpectrumAnalyser& analyser, const float* frames, double sampleRate,
                     float* bands, float* sonogram) {
  std::fill(analyser.power.begin(), analyser.power.end(), 0.0f);
  const float* window = analyser.window.data();
  for (int channel = 0; channel < 2; ++channel) {
    for (int i = 0; i < kSpectrumSize; ++i) {
      float sample = frames[2 * i + channel];
      sample = std::isfinite(sample)
                   ? std::clamp(sample, -kSpectrumSampleLimit, kSpectrumSampleLimit)
                   : 0.0f;
      analyser.workRe[static_cast<std::size_t>(i)] = sample * window[i];
      // The previous transform left its output here.
      analyser.workIm[static_cast<std::size_t>(i)] = 0.0f;
    }
    fft4096(analyser);
    for (int b = 0; b < kSpectrumBins; ++b) {
      const float re = analyser.workRe[static_cast<std::size_t>(b)];
      const float im = analyser.workIm[static_cast<std::size_t>(b)];
      // Powers are added, not samples, so channels in opposite phase do not cancel; a tone in one
      // channel alone reads 3 dB below the same tone in both.
      analyser.power[static_cast<std::size_t>(b)] += 0.5f * (re * re + im * im);
    }
  }
  bandLevels(analyser, sampleRate, bands, kShownBandCount);
  if (sonogram != nullptr) bandLevels(analyser, sampleRate, sonogram, kSonogramBandCount);
}

}  // namespace editor
