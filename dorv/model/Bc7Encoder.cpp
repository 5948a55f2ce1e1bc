/*
 * Compresses RGBA images to BC7, 16 bytes for each 4 by 4 block, using modes 6 and 1. Texels are
 * gathered as floats, then a fit finds the main colour axis, rounds its end points to the mode's
 * precision, gives each texel a palette index and may refine the end points once. Mode 6 covers
 * the whole block with one fit; an opaque block that it serves poorly is also tried as two subsets
 * in mode 1, and the smaller squared error wins. Anchor indices must be fixed before a block is
 * written, because the writers drop their top bit.
 */
#include "dorv/model/Bc7Encoder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <emmintrin.h>

namespace dorv {
namespace {

// Four floats in one SSE register: one texel's channels, or one lane per channel of a sum.
struct F4 {
  __m128 v;

  static F4 load(const float* p) { return {_mm_load_ps(p)}; }
  static F4 splat(float x) { return {_mm_set1_ps(x)}; }
  static F4 zero() { return {_mm_setzero_ps()}; }
  void store(float* p) const { _mm_store_ps(p, v); }
  template <int lane> F4 broadcast() const {
    return {_mm_shuffle_ps(v, v, _MM_SHUFFLE(lane, lane, lane, lane))};
  }
};

F4 operator+(F4 a, F4 b) { return {_mm_add_ps(a.v, b.v)}; }
F4 operator-(F4 a, F4 b) { return {_mm_sub_ps(a.v, b.v)}; }
F4 operator*(F4 a, F4 b) { return {_mm_mul_ps(a.v, b.v)}; }
F4& operator+=(F4& a, F4 b) { return a = a + b; }

// The sum of the four lanes of a x b. Exact for the whole-number differences the error sums
// take (each product at most 255², their sum far below 2^24).
float dot4(F4 a, F4 b) {
  __m128 m = _mm_mul_ps(a.v, b.v);
  __m128 s = _mm_add_ps(m, _mm_movehl_ps(m, m));
  s = _mm_add_ss(s, _mm_shuffle_ps(s, s, 1));
  return _mm_cvtss_f32(s);
}

F4 texel(const Bc7Block& block, int k) { return F4::load(block.texels[k]); }

// 1 in the fitted channels, 0 in the others (alpha of a three-channel mode).
F4 channelMask(const Bc7ModeParams& mode) {
  return {_mm_set_ps(mode.channels > 3 ? 1.0f : 0.0f, 1.0f, 1.0f, 1.0f)};
}

// The texels of a mask, lowest first.
template <typename Fn> void forEachTexel(uint16_t mask, Fn&& fn) {
  for (uint32_t bits = mask; bits != 0; bits &= bits - 1) {
    fn(std::countr_zero(bits));
  }
}

// An endpoint channel as the block format expands it: the (b + 1)-bit value 2q + p shifted to
// the top of a byte and its top bits repeated below.
int expandEndpoint(int q, int p, int bits) {
  int value = 2 * q + p;
  // With 6 bits, q = 32 and p = 0 give 64, which becomes 128 + 1 = 129. With 7 bits nothing is
  // shifted or repeated and the value already is the byte.
  return (value << (7 - bits)) + (value >> (2 * bits - 6));
}

struct QuantizedChannel {
  int q;
  int color;
  float error;
};

// The nearest quantised value of x (0 to 255) with p-bit p, the lowest candidate on a tie.
QuantizedChannel quantizeChannel(float x, int p, int bits) {
  const int top = (1 << bits) - 1;
  const float s = x * float((2 << bits) - 1) / 255.0f;
  // An even value 2q is nearest at q = s / 2 rounded, an odd one 2q + 1 at s / 2 rounded down. For
  // x = 100 with 6 bits, s is 49.8: p = 0 starts at 25 and hits 100 exactly, while p = 1 starts at
  // 24, where 98 and the 102 of q = 25 tie and 24 is kept.
  int base = p == 0 ? int(std::floor(s / 2.0f + 0.5f)) : int(std::floor(s / 2.0f));
  base = std::min(base, top);
  QuantizedChannel best{0, 0, INFINITY};
  // The neighbours are tried as well because the repeated top bits move the expanded colour off
  // the straight scale that s assumes.
  for (int q = base - 1; q <= base + 1; ++q) {
    if (q < 0 || q > top) continue;
    const int color = expandEndpoint(q, p, bits);
    const float diff = float(color) - x;
    if (diff * diff < best.error) best = {q, color, diff * diff};
  }
  return best;
}

struct QuantizedEndpoint {
  uint8_t q[4] = {};
  uint8_t color[4] = {255, 255, 255, 255};
  float error = 0.0f;
};

QuantizedEndpoint quantizeEndpoint(const float e[4], int p, const Bc7ModeParams& mode) {
  QuantizedEndpoint out;
  for (uint32_t c = 0; c < mode.channels; ++c) {
    // Extrapolated end points can lie outside the byte range, so they are clamped before rounding.
    const QuantizedChannel channel =
        quantizeChannel(std::clamp(e[c], 0.0f, 255.0f), p, int(mode.endpointBits));
    out.q[c] = uint8_t(channel.q);
    out.color[c] = uint8_t(channel.color);
    out.error += channel.error;
  }
  return out;
}

void setEndpoint(Bc7Fit& fit, int which, const QuantizedEndpoint& endpoint, int p) {
  std::copy_n(endpoint.q, 4, which == 0 ? fit.e0 : fit.e1);
  std::copy_n(endpoint.color, 4, which == 0 ? fit.c0 : fit.c1);
  (which == 0 ? fit.p0 : fit.p1) = uint8_t(p);
}

F4 colorOf(const uint8_t c[4]) { return {_mm_set_ps(c[3], c[2], c[1], c[0])}; }

// Per-texel moments: (R, G, B, 0), (RR, GG, BB, 0) and (RG, RB, GB, 0).
struct TexelMoments {
  F4 sum[16];
  F4 squares[16];
  F4 products[16];
};

TexelMoments texelMoments(const Bc7Block& block) {
  TexelMoments m;
  const F4 rgb = {_mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1))};
  for (int k = 0; k < 16; ++k) {
    const F4 t = {_mm_and_ps(texel(block, k).v, rgb.v)};
    // (G, B, B, 0) times (R, R, G, 0) gives (RG, RB, GB, 0).
    const F4 left = {_mm_shuffle_ps(t.v, t.v, _MM_SHUFFLE(3, 1, 0, 0))};
    const F4 right = {_mm_shuffle_ps(t.v, t.v, _MM_SHUFFLE(3, 2, 2, 1))};
    m.sum[k] = t;
    m.squares[k] = t * t;
    m.products[k] = left * right;
  }
  return m;
}

struct MomentSums {
  F4 sum = F4::zero();
  F4 squares = F4::zero();
  F4 products = F4::zero();
};

// Whole-number sums far below 2^24, so exact in any order.
MomentSums sumMoments(const TexelMoments& m, uint16_t mask) {
  MomentSums s;
  forEachTexel(mask, [&](int k) {
    s.sum += m.sum[k];
    s.squares += m.squares[k];
    s.products += m.products[k];
  });
  return s;
}

// The estimated error of fitting m texels with these moment sums by one line in RGB: what the
// covariance leaves off the axis that one power step from its largest column finds.
double lineEstimate(double m, const float sum[4], const float squares[4], const float products[4]) {
  const double r = sum[0] / m, g = sum[1] / m, b = sum[2] / m;
  const double rr = squares[0] / m - r * r, gg = squares[1] / m - g * g, bb = squares[2] / m - b * b;
  const double rg = products[0] / m - r * g, rb = products[1] / m - r * b,
               gb = products[2] / m - g * b;
  const double trace = rr + gg + bb;
  double column[3];
  if (rr >= gg && rr >= bb) {
    column[0] = rr, column[1] = rg, column[2] = rb;
  } else if (gg >= bb) {
    column[0] = rg, column[1] = gg, column[2] = gb;
  } else {
    column[0] = rb, column[1] = gb, column[2] = bb;
  }
  const double v[3] = {rr * column[0] + rg * column[1] + rb * column[2],
                       rg * column[0] + gg * column[1] + gb * column[2],
                       rb * column[0] + gb * column[1] + bb * column[2]};
  const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (vv < 1e-12) return m * trace;
  const double sv[3] = {rr * v[0] + rg * v[1] + rb * v[2], rg * v[0] + gg * v[1] + gb * v[2],
                        rb * v[0] + gb * v[1] + bb * v[2]};
  const double vsv = v[0] * sv[0] + v[1] * sv[1] + v[2] * sv[2];
  // The trace is the whole variance and vsv / vv the part along v. Two texels with red 0 and 10
  // have 25 for both, so the estimate is 0. Rounding could push the difference just below zero,
  // hence the limit.
  return m * std::max(0.0, trace - vsv / vv);
}

// Appends bit fields to a 128-bit block, lowest bit first.
class BlockWriter {
public:
  // Bits are ORed into a zeroed block, so a field cannot be rewritten. Bits of the value above the
  // given width are dropped, which is how anchor indices lose their top bit. Each writer's fields
  // add up to exactly 128 bits.
  void put(uint32_t value, uint32_t bits) {
    for (uint32_t i = 0; i < bits; ++i, ++pos_) {
      if ((value >> i) & 1u) bytes_[pos_ >> 3] |= uint8_t(1u << (pos_ & 7));
    }
  }
  void copyTo(uint8_t out[16]) const { std::copy_n(bytes_, 16, out); }

private:
  uint8_t bytes_[16] = {};
  uint32_t pos_ = 0;
};

void writeMode6(const Bc7Fit& fit, uint8_t out[16]) {
  BlockWriter w;
  w.put(1u << 6, 7);
  for (int c = 0; c < 4; ++c) {
    w.put(fit.e0[c], 7);
    w.put(fit.e1[c], 7);
  }
  w.put(fit.p0, 1);
  w.put(fit.p1, 1);
  // Texel 0 is the anchor: its top index bit is implied to be zero, so 7 + 56 + 2 + 3 + 15 * 4
  // fills the 128 bits.
  for (int k = 0; k < 16; ++k) w.put(fit.indices[k], k == 0 ? 3 : 4);
  w.copyTo(out);
}

void writeMode1(uint32_t partition, const Bc7Fit& s0, const Bc7Fit& s1, uint8_t out[16]) {
  BlockWriter w;
  w.put(2u, 2);
  w.put(partition, 6);
  for (int c = 0; c < 3; ++c) {
    w.put(s0.e0[c], 6);
    w.put(s0.e1[c], 6);
    w.put(s1.e0[c], 6);
    w.put(s1.e1[c], 6);
  }
  // One p-bit stands for both end points of a subset, so p0 and p1 of each fit must be equal, as
  // quantizeBc7Endpoints makes them under sharedPBit.
  w.put(s0.p0, 1);
  w.put(s1.p0, 1);
  const uint16_t subset1 = kBc7Partitions2[partition];
  const uint32_t anchor = kBc7Anchors2[partition];
  for (uint32_t k = 0; k < 16; ++k) {
    const uint8_t index = (subset1 >> k) & 1u ? s1.indices[k] : s0.indices[k];
    w.put(index, k == 0 || k == anchor ? 2 : 3);
  }
  w.copyTo(out);
}

} // namespace

// Reads one 4 by 4 block into floats. Coordinates past the right or bottom edge are clamped, which
// repeats the last column or row: with width 6, block column 1 takes columns 4, 5, 5, 5. Both
// dimensions must be at least 1, since the clamp uses width - 1 and height - 1.
Bc7Block gatherBc7Block(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t bx,
                        uint32_t by) {
  Bc7Block block;
  const __m128i zero = _mm_setzero_si128();
  const uint32_t x0 = 4 * bx;
  const bool wholeRow = x0 + 3 < width;
  for (uint32_t j = 0; j < 4; ++j) {
    const uint32_t y = std::min(4 * by + j, height - 1);
    const uint8_t* row = rgba + std::size_t(y) * width * 4;
    float* dst = block.texels[4 * j];
    if (wholeRow) {
      // Four texels, sixteen bytes, widened to four registers of floats.
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x0 * 4));
      const __m128i lo = _mm_unpacklo_epi8(bytes, zero);
      const __m128i hi = _mm_unpackhi_epi8(bytes, zero);
      _mm_store_ps(dst + 0, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
      _mm_store_ps(dst + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
      _mm_store_ps(dst + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
      _mm_store_ps(dst + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
      continue;
    }
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t x = std::min(x0 + i, width - 1);
      int32_t word;
      std::copy_n(row + std::size_t(x) * 4, 4, reinterpret_cast<uint8_t*>(&word));
      const __m128i texel = _mm_unpacklo_epi16(
          _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
      _mm_store_ps(dst + 4 * i, _mm_cvtepi32_ps(texel));
    }
  }
  return block;
}

// Rounds both end points with each p-bit value and keeps the closer result, p = 0 on a tie. A
// shared p-bit is judged by the summed error of the two ends. Indices and the fit's own error are
// left for assignBc7Indices.
Bc7Fit quantizeBc7Endpoints(const float e0[4], const float e1[4], const Bc7ModeParams& mode) {
  Bc7Fit fit;
  const QuantizedEndpoint a0 = quantizeEndpoint(e0, 0, mode), a1 = quantizeEndpoint(e0, 1, mode);
  const QuantizedEndpoint b0 = quantizeEndpoint(e1, 0, mode), b1 = quantizeEndpoint(e1, 1, mode);
  if (mode.sharedPBit) {
    const int p = a1.error + b1.error < a0.error + b0.error ? 1 : 0;
    setEndpoint(fit, 0, p ? a1 : a0, p);
    setEndpoint(fit, 1, p ? b1 : b0, p);
  } else {
    const int pa = a1.error < a0.error ? 1 : 0;
    const int pb = b1.error < b0.error ? 1 : 0;
    setEndpoint(fit, 0, pa ? a1 : a0, pa);
    setEndpoint(fit, 1, pb ? b1 : b0, pb);
  }
  return fit;
}

void assignBc7Indices(Bc7Fit& fit, const Bc7ModeParams& mode, const Bc7Block& block,
                      uint16_t mask) {
  const F4 channels = channelMask(mode);
  const F4 c0 = colorOf(fit.c0) * channels, c1 = colorOf(fit.c1) * channels;
  // Palette entries, per channel floor(((64 - w) c0 + w c1 + 32) / 64): whole numbers below
  // 2^15, so exact in floats, and truncation is the floor of these non-negative values.
  F4 palette[16];
  for (uint32_t i = 0; i < mode.levels; ++i) {
    const float w = mode.weights[i];
    const F4 mix = c0 * F4::splat(64.0f - w) + c1 * F4::splat(w) + F4::splat(32.0f);
    palette[i] = {_mm_cvtepi32_ps(_mm_cvttps_epi32((mix * F4::splat(1.0f / 64.0f)).v))};
  }
  const F4 d = c1 - c0;
  const float length2 = dot4(d, d);
  const int last = int(mode.levels) - 1;
  float error = 0.0f;
  forEachTexel(mask, [&](int k) {
    const F4 t = texel(block, k) * channels;
    // Position of the texel along the line from c0 to c1, on the 0 to 64 scale of the weights:
    // with red from 0 to 128, a red of 64 gives 64 * 128 * 64 / 16384 = 32. Equal end colours give
    // a zero length, so the division is skipped.
    float along = length2 > 0.0f ? dot4(t - c0, d) * 64.0f / length2 : 0.0f;
    along = std::clamp(along, 0.0f, 64.0f);
    const int a = mode.nearestIndex[int(std::floor(along + 0.5f))];
    // The projection ignores the rounding of the palette, so the neighbour on the texel's side is
    // compared as well. At either end the clamp may make b equal to a, and then a stays.
    const int b = std::clamp(along > float(mode.weights[a]) ? a + 1 : a - 1, 0, last);
    const F4 da = t - palette[a], db = t - palette[b];
    const float errorA = dot4(da, da), errorB = dot4(db, db);
    const bool takeB = errorB < errorA;
    fit.indices[k] = uint8_t(takeB ? b : a);
    error += takeB ? errorB : errorA;
  });
  fit.error = error;
}

// Solves for the two end points that minimise the squared error with the indices held fixed,
// through the 2 by 2 normal equations. With one texel of red 10 at weight 0 and one of red 30 at
// weight 64, aa = bb = 1 and ab = 0, giving back 10 and 30. Returns false and leaves e0 and e1
// alone when the determinant is near zero, as when all texels share one weight. Both arrays must
// be 16-byte aligned for the stores.
bool refineBc7Endpoints(const Bc7Fit& fit, const Bc7ModeParams& mode, const Bc7Block& block,
                        uint16_t mask, float e0[4], float e1[4]) {
  float aa = 0.0f, bb = 0.0f, ab = 0.0f;
  F4 x = F4::zero(), y = F4::zero();
  forEachTexel(mask, [&](int k) {
    const float a = float(mode.weights[fit.indices[k]]) / 64.0f;
    const float b = 1.0f - a;
    aa += a * a;
    bb += b * b;
    ab += a * b;
    x += F4::splat(b) * texel(block, k);
    y += F4::splat(a) * texel(block, k);
  });
  const float det = aa * bb - ab * ab;
  if (std::fabs(det) < 0.000001f) return false;
  const F4 inv = F4::splat(1.0f / det);
  ((x * F4::splat(aa) - y * F4::splat(ab)) * inv).store(e0);
  ((y * F4::splat(bb) - x * F4::splat(ab)) * inv).store(e1);
  return true;
}

Bc7Fit fitBc7Endpoints(const Bc7Block& block, uint16_t mask, const Bc7ModeParams& mode) {
  const F4 channels = channelMask(mode);
  const float n = float(std::popcount(mask));
  F4 sum = F4::zero();
  forEachTexel(mask, [&](int k) { sum += texel(block, k); });
  const F4 mean = sum * F4::splat(1.0f / n) * channels;

  // Covariance columns: S[c] = sum of d * d_c with d = t - mean over the fitted channels.
  F4 s[4] = {F4::zero(), F4::zero(), F4::zero(), F4::zero()};
  forEachTexel(mask, [&](int k) {
    const F4 d = (texel(block, k) - mean) * channels;
    s[0] += d * d.broadcast<0>();
    s[1] += d * d.broadcast<1>();
    s[2] += d * d.broadcast<2>();
    s[3] += d * d.broadcast<3>();
  });
  alignas(16) float column[4][4];
  for (int c = 0; c < 4; ++c) s[c].store(column[c]);
  int largest = 0;
  for (int c = 1; c < int(mode.channels); ++c) {
    if (column[c][c] > column[largest][largest]) largest = c;
  }
  F4 axis = s[largest];
  for (int step = 0; step < 4; ++step) {
    alignas(16) float a[4];
    axis.store(a);
    const F4 v = s[0] * F4::splat(a[0]) + s[1] * F4::splat(a[1]) + s[2] * F4::splat(a[2]) +
                 s[3] * F4::splat(a[3]);
    alignas(16) float vv[4];
    v.store(vv);
    float m = 0.0f;
    // Scaling by the largest component keeps the axis in range from step to step. For a
    // single-colour subset the product vanishes and the loop ends, which leads to both end points
    // being the mean.
    for (int c = 0; c < 4; ++c) m = std::max(m, std::fabs(vv[c]));
    if (m < 0.000001f) break;
    axis = v * F4::splat(1.0f / m);
  }

  alignas(16) float e0[4], e1[4];
  const float axis2 = dot4(axis, axis);
  if (axis2 > 1e-12f) {
    float lo = INFINITY, hi = -INFINITY;
    forEachTexel(mask, [&](int k) {
      const float proj = dot4(texel(block, k) * channels - mean, axis);
      lo = std::min(lo, proj);
      hi = std::max(hi, proj);
    });
    // The projections were taken on an axis of any length, so dividing by its squared length
    // restores true distances: axis 2 and offset 3 give 6, and 6 * 2 / 4 = 3.
    const F4 unit = axis * F4::splat(1.0f / axis2);
    (mean + unit * F4::splat(lo)).store(e0);
    (mean + unit * F4::splat(hi)).store(e1);
  } else {
    mean.store(e0);
    mean.store(e1);
  }

  Bc7Fit fit = quantizeBc7Endpoints(e0, e1, mode);
  assignBc7Indices(fit, mode, block, mask);
  // A second round is run when the squared error is above 2 per texel on average, 32 for a whole
  // block. It is kept if it is better, since rounding the solved end points can lose the gain.
  if (fit.error > 2.0f * n && refineBc7Endpoints(fit, mode, block, mask, e0, e1)) {
    Bc7Fit refined = quantizeBc7Endpoints(e0, e1, mode);
    assignBc7Indices(refined, mode, block, mask);
    if (refined.error < fit.error) fit = refined;
  }
  return fit;
}

Bc7Moments sumBc7Moments(const Bc7Block& block, uint16_t mask) {
  const MomentSums s = sumMoments(texelMoments(block), mask);
  Bc7Moments out;
  s.sum.store(out.sum);
  s.squares.store(out.squares);
  s.products.store(out.products);
  return out;
}

// Scores the 64 two-subset patterns by how well one RGB line fits each side, without running a
// real fit. Subset 0 is had by subtracting subset 1 from the total, and the earliest pattern wins
// a tie.
uint32_t chooseBc7Partition(const Bc7Block& block) {
  const TexelMoments moments = texelMoments(block);
  const MomentSums total = sumMoments(moments, 0xffff);
  uint32_t best = 0;
  double bestEstimate = INFINITY;
  for (uint32_t p = 0; p < 64; ++p) {
    const uint16_t mask = kBc7Partitions2[p];
    const MomentSums one = sumMoments(moments, mask);
    const MomentSums zero = {total.sum - one.sum, total.squares - one.squares,
                             total.products - one.products};
    alignas(16) float s[2][3][4];
    zero.sum.store(s[0][0]), zero.squares.store(s[0][1]), zero.products.store(s[0][2]);
    one.sum.store(s[1][0]), one.squares.store(s[1][1]), one.products.store(s[1][2]);
    const double m1 = std::popcount(mask);
    const double estimate = lineEstimate(16.0 - m1, s[0][0], s[0][1], s[0][2]) +
                            lineEstimate(m1, s[1][0], s[1][1], s[1][2]);
    if (estimate < bestEstimate) {
      bestEstimate = estimate;
      best = p;
    }
  }
  return best;
}

// Makes the anchor's top index bit zero, as the format implies it. Swapping the ends and mirroring
// each index keeps the colours, because BC7 weights are symmetric around 32: with 8 levels an
// anchor index of 5 becomes 2. The mask must include the anchor, or its index would not be
// mirrored.
void fixBc7Anchors(Bc7Fit& fit, uint32_t anchor, uint32_t levels, uint16_t mask) {
  if (fit.indices[anchor] < levels / 2) return;
  std::swap(fit.e0, fit.e1);
  std::swap(fit.p0, fit.p1);
  std::swap(fit.c0, fit.c1);
  forEachTexel(mask, [&](int k) { fit.indices[k] = uint8_t(levels - 1 - fit.indices[k]); });
}

void encodeBc7Block(const Bc7Block& block, uint8_t out[16]) {
  Bc7Fit fit6 = fitBc7Endpoints(block, 0xffff, kBc7Mode6);
  bool opaque = true;
  for (int k = 0; k < 16; ++k) opaque = opaque && block.texels[k][3] == 255.0f;
  // Mode 1 stores no alpha, so it is open to opaque blocks alone, and it is tried when mode 6
  // leaves more than 8 of squared error per texel on average.
  if (opaque && fit6.error > 128.0f) {
    const uint32_t partition = chooseBc7Partition(block);
    const uint16_t mask1 = kBc7Partitions2[partition];
    const uint16_t mask0 = uint16_t(~mask1);
    Bc7Fit s0 = fitBc7Endpoints(block, mask0, kBc7Mode1);
    Bc7Fit s1 = fitBc7Endpoints(block, mask1, kBc7Mode1);
    if (fit6.error > s0.error + s1.error) {
      fixBc7Anchors(s0, 0, 8, mask0);
      fixBc7Anchors(s1, kBc7Anchors2[partition], 8, mask1);
      writeMode1(partition, s0, s1, out);
      return;
    }
  }
  fixBc7Anchors(fit6, 0, 16, 0xffff);
  writeMode6(fit6, out);
}

std::vector<uint8_t> encodeBc7(std::span<const uint8_t> rgba, uint32_t width, uint32_t height) {
  const uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
  std::vector<uint8_t> out(std::size_t(blocksX) * blocksY * 16, 0);
  // Zero sizes are ruled out before the division, which compares row counts without a product that
  // could overflow. Input shorter than the image gives the full-sized result filled with zeros.
  if (width == 0 || height == 0 || rgba.size() / 4 / width < height) return out;
  uint8_t* dst = out.data();
  for (uint32_t by = 0; by < blocksY; ++by) {
    for (uint32_t bx = 0; bx < blocksX; ++bx, dst += 16) {
      encodeBc7Block(gatherBc7Block(rgba.data(), width, height, bx, by), dst);
    }
  }
  return out;
}

} // namespace dorv
