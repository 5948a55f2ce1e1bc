// encodeBc7: a fast BC7 encoder for model textures, with a fixed, small search. Every block is
// fitted in mode 6 (one RGBA subset, 4-bit indices); an opaque block that mode 6 fits badly also
// tries mode 1 (two RGB subsets, 3-bit indices) with one partition picked by an estimate, and
// keeps the better of the two.
//
// Any thread: nothing is kept between calls, so calls may run on several threads at once.
#pragma once

#include "dorv/model/Bc7Tables.h"

#include <cstdint>
#include <span>
#include <vector>

namespace dorv {

// Compresses tightly packed RGBA8 rows into ceil(width / 4) x ceil(height / 4) BC7 blocks of 16
// bytes, block rows top to bottom, blocks left to right. Texels past the right or bottom edge
// repeat the nearest edge texel. The output is all zero when either size is 0 or `rgba` holds
// fewer than width x height x 4 bytes.
std::vector<uint8_t> encodeBc7(std::span<const uint8_t> rgba, uint32_t width, uint32_t height);

// --- The operations behind encodeBc7, in the order the block encoder uses them. ---

// One 4x4 block: texel k at column k % 4, row k / 4, channels R, G, B, A as floats 0 to 255.
struct alignas(16) Bc7Block {
  float texels[16][4];
};

// One subset's fit: quantised endpoints and p-bits, the 8-bit colours they expand to (channels
// not fitted: quantised 0, colour 255), one index per texel (0 outside the subset) and the sum of
// squared differences between the subset's texels and the palette colours they select.
struct Bc7Fit {
  uint8_t e0[4] = {};
  uint8_t e1[4] = {};
  uint8_t p0 = 0;
  uint8_t p1 = 0;
  uint8_t c0[4] = {};
  uint8_t c1[4] = {};
  uint8_t indices[16] = {};
  float error = 0.0f;
};

// The block of block column `bx` and block row `by`, edge texels repeated past the image.
Bc7Block gatherBc7Block(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t bx,
                        uint32_t by);

// Encodes one block into 16 bytes.
void encodeBc7Block(const Bc7Block& block, uint8_t out[16]);

// Fits the texels of `mask` (bit k: texel k) with the mode's parameters.
Bc7Fit fitBc7Endpoints(const Bc7Block& block, uint16_t mask, const Bc7ModeParams& mode);

// Quantises two float endpoints (channels 0 to 255) with their p-bits; fills e0, e1, p0, p1, c0
// and c1 of the result.
Bc7Fit quantizeBc7Endpoints(const float e0[4], const float e1[4], const Bc7ModeParams& mode);

// Picks each texel of `mask` its palette index between the fit's colours; sets the fit's indices
// and error.
void assignBc7Indices(Bc7Fit& fit, const Bc7ModeParams& mode, const Bc7Block& block,
                      uint16_t mask);

// The least-squares endpoints for the fit's indices; false when the indices leave them
// undetermined (all texels on one weight).
bool refineBc7Endpoints(const Bc7Fit& fit, const Bc7ModeParams& mode, const Bc7Block& block,
                        uint16_t mask, float e0[4], float e1[4]);

// The per-subset moments that the partition estimate reads: sums of R, G, B (lanes 0 to 2 of
// `sum`), of RR, GG, BB (`squares`) and of RG, RB, GB (`products`) over the texels of a mask.
struct Bc7Moments {
  alignas(16) float sum[4] = {};
  alignas(16) float squares[4] = {};
  alignas(16) float products[4] = {};
};
Bc7Moments sumBc7Moments(const Bc7Block& block, uint16_t mask);

// The two-subset partition (0 to 63) whose subsets an RGB line fits best by estimate.
uint32_t chooseBc7Partition(const Bc7Block& block);

// Makes the anchor texel's index fit in one bit less: when it is levels / 2 or more, swaps the
// endpoints and mirrors the indices of the mask's texels.
void fixBc7Anchors(Bc7Fit& fit, uint32_t anchor, uint32_t levels, uint16_t mask);

} // namespace dorv
