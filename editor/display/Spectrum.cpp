/*
 * Turns 4096 interleaved stereo frames into band levels in dB. The constructor builds the window,
 * the bit-reversal order and the twiddles once; analyseSpectrum then clears the power and, for
 * each channel, fills the work buffer, transforms it in place and adds its power before the next
 * channel overwrites the buffer. bandLevels works from that summed power and a cached table of the
 * bins in each band, so both band counts come from the same two transforms.
 */
#include "editor/display/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace editor {

namespace {

// Samples beyond this are clamped before the window, so one wild sample cannot overflow a bin.
constexpr float kSpectrumSampleLimit = 100000.0f;
// Amplitudes at or below this read as the floor.
constexpr double kSpectrumSilentAmplitude = 1e-6;
// A sample rate that cannot be used counts as this.
constexpr double kSpectrumFallbackRate = 48000.0;

// Twelve passes, one per bit of an index below 4096: 1 becomes 2048 and 3 becomes 3072.
int spectrumBitReverse(int i) {
  int r = 0;
  for (int bit = 1; bit < kSpectrumSize; bit <<= 1) {
    r = (r << 1) | (i & 1);
    i >>= 1;
  }
  return r;
}

// One block's butterflies: t = b x twiddle, b = a - t, a = a + t, four at a time where the block
// allows (the same operations in the same order as one at a time).
void fftSpectrumBlock(float* aRe, float* aIm, const float* twiddleRe, const float* twiddleIm,
                      int half) {
  float* bRe = aRe + half;
  float* bIm = aIm + half;
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= half; i += 4) {
    const __m128 br = _mm_loadu_ps(bRe + i), bi = _mm_loadu_ps(bIm + i);
    const __m128 wr = _mm_loadu_ps(twiddleRe + i), wi = _mm_loadu_ps(twiddleIm + i);
    const __m128 tr = _mm_sub_ps(_mm_mul_ps(br, wr), _mm_mul_ps(bi, wi));
    const __m128 ti = _mm_add_ps(_mm_mul_ps(br, wi), _mm_mul_ps(bi, wr));
    const __m128 ar = _mm_loadu_ps(aRe + i), ai = _mm_loadu_ps(aIm + i);
    _mm_storeu_ps(bRe + i, _mm_sub_ps(ar, tr));
    _mm_storeu_ps(bIm + i, _mm_sub_ps(ai, ti));
    _mm_storeu_ps(aRe + i, _mm_add_ps(ar, tr));
    _mm_storeu_ps(aIm + i, _mm_add_ps(ai, ti));
  }
#endif
  for (; i < half; ++i) {
    const float tRe = bRe[i] * twiddleRe[i] - bIm[i] * twiddleIm[i];
    const float tIm = bRe[i] * twiddleIm[i] + bIm[i] * twiddleRe[i];
    // b is written first because both results need the old a.
    bRe[i] = aRe[i] - tRe;
    bIm[i] = aIm[i] - tIm;
    aRe[i] = aRe[i] + tRe;
    aIm[i] = aIm[i] + tIm;
  }
}

void computeBandBins(SpectrumAnalyser::BandCache& cache, double sampleRate, int count) {
  cache.sampleRate = sampleRate;
  cache.bands.assign(static_cast<std::size_t>(count), {});
  const double binWidth = sampleRate / kSpectrumSize;
  for (int i = 0; i < count; ++i) {
    SpectrumAnalyser::BandBins& band = cache.bands[static_cast<std::size_t>(i)];
    const double low = 20.0 * std::pow(1000.0, static_cast<double>(i) / count);
    const double high = 20.0 * std::pow(1000.0, static_cast<double>(i + 1) / count);
    // The edges stay in double until they are known to lie within the bins: a very low sample rate
    // can make these quotients too large for an int.
    const double first = std::ceil(low / binWidth);
    const double last = std::floor(high / binWidth);
    if (first >= kSpectrumBins) {
      band.empty = true;
      continue;
    }
    band.first = static_cast<int>(first);
    band.last = static_cast<int>(std::min(last, static_cast<double>(kSpectrumBins - 1)));
    // At 48000 Hz a bin is 11.72 Hz wide. Of 32 bands, band 0 (20 to 24.8 Hz) holds bin 2, while
    // band 1 (24.8 to 30.8 Hz) gets first = 3 and last = 2, so it is read at its centre, t = 27.65
    // / 11.72 = 2.36.
    if (last < first) band.t = bandCentreHz(i, count) / binWidth;
  }
}

// One channel of the interleaved frames into the work buffer, windowed and already in the FFT's
// bit-reversed order: a sample that is not finite counts as 0, the others are clamped to the
// limit. Four at a time where SSE2 is there.
void loadSpectrumChannel(SpectrumAnalyser& analyser, const float* frames, int channel) {
  const float* window = analyser.window.data();
  const std::uint16_t* to = analyser.reversed.data();
  float* re = analyser.workRe.data();
  // The input is real, and the previous transform left its results here.
  std::fill(analyser.workIm.begin(), analyser.workIm.end(), 0.0f);
  int i = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  const __m128 low = _mm_set1_ps(-kSpectrumSampleLimit), high = _mm_set1_ps(kSpectrumSampleLimit);
  for (; i + 4 <= kSpectrumSize; i += 4) {
    // The two loads hold L0 R0 L1 R1 and L2 R2 L3 R3; the shuffle keeps the even places for
    // channel 0 and the odd ones for channel 1.
    const __m128 first = _mm_loadu_ps(frames + 2 * i), second = _mm_loadu_ps(frames + 2 * i + 4);
    __m128 x = channel == 0 ? _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0))
                            : _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
    // x - x is 0 only for a finite x.
    x = _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(x, x), zero), x);
    // This has to follow the mask: _mm_max_ps returns its second operand for a NaN, which would
    // turn it into -100000 instead of 0.
    x = _mm_min_ps(_mm_max_ps(x, low), high);
    alignas(16) float windowed[4];
    _mm_store_ps(windowed, _mm_mul_ps(x, _mm_loadu_ps(window + i)));
    for (int k = 0; k < 4; ++k) re[to[i + k]] = windowed[k];
  }
#endif
  for (; i < kSpectrumSize; ++i) {
    const float sample = frames[2 * i + channel];
    const float kept = std::isfinite(sample)
                           ? std::clamp(sample, -kSpectrumSampleLimit, kSpectrumSampleLimit)
                           : 0.0f;
    re[to[i]] = kept * window[i];
  }
}

// Adds 0.5 (re^2 + im^2) of bins 0..2048 to the power.
void addSpectrumPower(SpectrumAnalyser& analyser) {
  // The factor 0.5 averages the two channels' power: a full-scale sine on both reads 0 dB, on one
  // alone about -3 dB. Bins above 2048 mirror those below for real input and are left out.
  const float* re = analyser.workRe.data();
  const float* im = analyser.workIm.data();
  float* power = analyser.power.data();
  int b = 0;
#if defined(__SSE2__)
  const __m128 half = _mm_set1_ps(0.5f);
  for (; b + 4 <= kSpectrumBins; b += 4) {
    const __m128 r = _mm_loadu_ps(re + b), m = _mm_loadu_ps(im + b);
    const __m128 p = _mm_mul_ps(half, _mm_add_ps(_mm_mul_ps(r, r), _mm_mul_ps(m, m)));
    _mm_storeu_ps(power + b, _mm_add_ps(_mm_loadu_ps(power + b), p));
  }
#endif
  // 2049 is 4 x 512 + 1, so bin 2048 is added here even with SSE2.
  for (; b < kSpectrumBins; ++b) power[b] += 0.5f * (re[b] * re[b] + im[b] * im[b]);
}

#if defined(__SSE2__)
// Block lengths 2 and 4 over eight values at a time: the same butterflies, gathered into
// vectors across blocks.
void firstSpectrumStages(float* re, float* im, const float* twiddleRe, const float* twiddleIm) {
  // Length 2: the twiddle is exactly 1, so the product is the value itself.
  for (int start = 0; start < kSpectrumSize; start += 8) {
    for (float* x : {re + start, im + start}) {
      const __m128 v0 = _mm_loadu_ps(x), v1 = _mm_loadu_ps(x + 4);
      // a takes values 0, 2, 4, 6 and b values 1, 3, 5, 7, the two sides of four pairs; the
      // unpacking puts each sum and difference back in its pair's places.
      const __m128 a = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0));
      const __m128 b = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
      const __m128 sum = _mm_add_ps(a, b), difference = _mm_sub_ps(a, b);
      _mm_storeu_ps(x, _mm_unpacklo_ps(sum, difference));
      _mm_storeu_ps(x + 4, _mm_unpackhi_ps(sum, difference));
    }
  }
  // Length 4: twiddles 0 and 1 of this stage for each of two blocks.
  const __m128 wr = _mm_setr_ps(twiddleRe[0], twiddleRe[1], twiddleRe[0], twiddleRe[1]);
  const __m128 wi = _mm_setr_ps(twiddleIm[0], twiddleIm[1], twiddleIm[0], twiddleIm[1]);
  for (int start = 0; start < kSpectrumSize; start += 8) {
    const __m128 r0 = _mm_loadu_ps(re + start), r1 = _mm_loadu_ps(re + start + 4);
    const __m128 i0 = _mm_loadu_ps(im + start), i1 = _mm_loadu_ps(im + start + 4);
    // Each register carries halves of two blocks: a holds values 0, 1, 4, 5 and b values 2, 3, 6,
    // 7. The shuffles at the stores undo this order.
    const __m128 ar = _mm_shuffle_ps(r0, r1, _MM_SHUFFLE(1, 0, 1, 0));
    const __m128 br = _mm_shuffle_ps(r0, r1, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128 ai = _mm_shuffle_ps(i0, i1, _MM_SHUFFLE(1, 0, 1, 0));
    const __m128 bi = _mm_shuffle_ps(i0, i1, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128 tr = _mm_sub_ps(_mm_mul_ps(br, wr), _mm_mul_ps(bi, wi));
    const __m128 ti = _mm_add_ps(_mm_mul_ps(br, wi), _mm_mul_ps(bi, wr));
    const __m128 sr = _mm_add_ps(ar, tr), dr = _mm_sub_ps(ar, tr);
    const __m128 si = _mm_add_ps(ai, ti), di = _mm_sub_ps(ai, ti);
    _mm_storeu_ps(re + start, _mm_shuffle_ps(sr, dr, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm_storeu_ps(re + start + 4, _mm_shuffle_ps(sr, dr, _MM_SHUFFLE(3, 2, 3, 2)));
    _mm_storeu_ps(im + start, _mm_shuffle_ps(si, di, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm_storeu_ps(im + start + 4, _mm_shuffle_ps(si, di, _MM_SHUFFLE(3, 2, 3, 2)));
  }
}
#endif

// The transform's butterflies on a work buffer already in bit-reversed order.
void spectrumButterflies(SpectrumAnalyser& analyser) {
  float* const re = analyser.workRe.data();
  float* const im = analyser.workIm.data();
  // The length 2 stage has one twiddle, which is skipped; the stage of length L starts at table
  // index L / 2 - 1.
  const float* twiddleRe = analyser.twiddleRe.data() + 1;
  const float* twiddleIm = analyser.twiddleIm.data() + 1;
  int length = 2;
#if defined(__SSE2__)
  firstSpectrumStages(re, im, twiddleRe, twiddleIm);
  twiddleRe += 2;
  twiddleIm += 2;
  length = 8;
#else
  // Length 2: the twiddle is exactly 1, so the product is the value itself.
  for (int start = 0; start < kSpectrumSize; start += 2) {
    const float tRe = re[start + 1], tIm = im[start + 1];
    re[start + 1] = re[start] - tRe;
    im[start + 1] = im[start] - tIm;
    re[start] = re[start] + tRe;
    im[start] = im[start] + tIm;
  }
  length = 4;
#endif
  for (; length <= kSpectrumSize; length *= 2) {
    const int half = length / 2;
    for (int start = 0; start < kSpectrumSize; start += length) {
      fftSpectrumBlock(re + start, im + start, twiddleRe, twiddleIm, half);
    }
    twiddleRe += half;
    twiddleIm += half;
  }
}

}  // namespace

SpectrumAnalyser::SpectrumAnalyser()
    : window(kSpectrumSize), power(kSpectrumBins), workRe(kSpectrumSize), workIm(kSpectrumSize) {
  double sum = 0;
  for (int i = 0; i < kSpectrumSize; ++i) {
    // Dividing by 4096 and not 4095 makes the window periodic: it is 0 at i = 0 and 1 at i = 2048,
    // and sums to about 2048, so windowHalfSum is about 1024.
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kSpectrumSize);
    window[static_cast<std::size_t>(i)] = static_cast<float>(w);
    sum += window[static_cast<std::size_t>(i)];
  }
  windowHalfSum = 0.5 * sum;

  for (int i = 0; i < kSpectrumSize; ++i) {
    const int j = spectrumBitReverse(i);
    reversed.push_back(static_cast<std::uint16_t>(j));
    // Each pair is kept once, since swapping it again would undo it; an index that is its own
    // reversal needs no swap. Index 1 stores the pair 1, 2048.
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
    // For length 8 the stride is 512, so its row holds base entries 0, 512, 1024 and 1536. Side by
    // side, they can be loaded four at a time.
    const int stride = kSpectrumSize / length;
    for (int i = 0; i < length / 2; ++i) {
      twiddleRe.push_back(baseRe[static_cast<std::size_t>(stride * i)]);
      twiddleIm.push_back(baseIm[static_cast<std::size_t>(stride * i)]);
    }
  }
}

// Takes the work buffer in natural order. A buffer filled by loadSpectrumChannel is already
// reversed, and the swaps here would put it back in natural order, so analyseSpectrum goes
// straight to the butterflies.
void fft4096(SpectrumAnalyser& analyser) {
  float* const re = analyser.workRe.data();
  float* const im = analyser.workIm.data();
  const std::uint16_t* swap = analyser.swaps.data();
  for (std::size_t k = 0; k < analyser.swaps.size(); k += 2) {
    std::swap(re[swap[k]], re[swap[k + 1]]);
    std::swap(im[swap[k]], im[swap[k + 1]]);
  }
  spectrumButterflies(analyser);
}

double bandCentreHz(int band, int count) {
  return 20.0 * std::pow(1000.0, (band + 0.5) / count);
}

void bandLevels(SpectrumAnalyser& analyser, double sampleRate, float* out, int count) {
  // Replaced before the cache is compared: NaN differs from itself, so the bands would be
  // recomputed on each call.
  if (!std::isfinite(sampleRate) || sampleRate <= 0) sampleRate = kSpectrumFallbackRate;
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
      // Interpolates amplitudes, not powers: t = 2.36 takes 0.64 of bin 2 and 0.36 of bin 3.
      const double j = std::floor(band.t);
      const auto bin = static_cast<std::size_t>(j);
      const double frac = band.t - j;
      amplitude = std::sqrt(power[bin]) / halfSum * (1.0 - frac) +
                  std::sqrt(power[std::min<std::size_t>(bin + 1, kSpectrumBins - 1)]) / halfSum *
                      frac;
    } else {
      // The strongest bin stands for the band, so a wide band does not read higher just for
      // holding more bins.
      float largest = 0;
      for (int b = band.first; b <= band.last; ++b) largest = std::max(largest, power[b]);
      amplitude = std::sqrt(static_cast<double>(largest)) / halfSum;
    }
    // The comparison keeps zero away from the logarithm, and 1e-6 is -120 dB, the floor itself, so
    // levels meet it without a jump. An amplitude of 0.5 gives -6.02 dB.
    out[i] = amplitude > kSpectrumSilentAmplitude ? static_cast<float>(20.0 * std::log10(amplitude))
                                                  : kSpectrumFloorDb;
  }
}

void analyseSpectrum(SpectrumAnalyser& analyser, const float* frames, double sampleRate,
                     float* bands, float* sonogram) {
  std::fill(analyser.power.begin(), analyser.power.end(), 0.0f);
  for (int channel = 0; channel < 2; ++channel) {
    loadSpectrumChannel(analyser, frames, channel);
    spectrumButterflies(analyser);
    addSpectrumPower(analyser);
  }
  bandLevels(analyser, sampleRate, bands, kShownBandCount);
  if (sonogram != nullptr) bandLevels(analyser, sampleRate, sonogram, kSonogramBandCount);
}

}  // namespace editor
