// The fixed tables of the BC7 block format that the encoder uses: the 64 two-subset partitions
// with their subset-1 anchor texels, the interpolation weights of 3- and 4-bit indices, and the
// description of the two modes the encoder writes (1 and 6).
//
// Constant data; any thread.
#pragma once

#include <cstdint>

namespace dorv {

// Texel k of a block lies at column k % 4, row k / 4; bit k of a mask stands for texel k.
// Bit k of a partition is set when texel k belongs to subset 1.
extern const uint16_t kBc7Partitions2[64];
// The texel whose index is stored one bit shorter in subset 1 (subset 0's anchor is texel 0).
extern const uint8_t kBc7Anchors2[64];

inline constexpr uint8_t kBc7Weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
inline constexpr uint8_t kBc7Weights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// How one mode's endpoints and indices are fitted, quantised and stored.
struct Bc7ModeParams {
  uint32_t channels;      // channels fitted and measured: 4 (RGBA) or 3 (RGB)
  uint32_t endpointBits;  // bits per channel of an endpoint, without the p-bit
  bool sharedPBit;        // one p-bit per subset (mode 1) instead of one per endpoint (mode 6)
  uint32_t levels;        // palette entries: 16 or 8
  const uint8_t* weights;  // `levels` interpolation weights out of 64
  // For each v in 0..64 the index of the weight nearest to v, the lower index on a tie.
  const uint8_t* nearestIndex;
};

extern const Bc7ModeParams kBc7Mode6;
extern const Bc7ModeParams kBc7Mode1;

} // namespace dorv
