// A test-side BC7 decoder for the two modes the encoder writes (1 and 6), to check encodings by
// round trip; blocks of any other mode are refused.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace dorv::test {

struct Bc7DecodedBlock {
  uint32_t mode = 0;
  uint32_t partition = 0;         // mode 1 only
  uint8_t endpoints[4][4] = {};   // expanded colours: subset 0 e0, e1, then subset 1 e0, e1
  uint8_t indices[16] = {};
  uint8_t texels[16][4] = {};     // texel k at column k % 4, row k / 4
};

// False when the block is not in mode 1 or mode 6.
bool decodeBc7Block(const uint8_t block[16], Bc7DecodedBlock& out);

// Decodes ceil(width / 4) x ceil(height / 4) blocks into tightly packed RGBA8 rows of the given
// size (texels past the edges dropped). False when a block is refused or `blocks` is too short.
bool decodeBc7(std::span<const uint8_t> blocks, uint32_t width, uint32_t height,
               std::vector<uint8_t>& rgba);

// Peak signal-to-noise ratio in dB over the given channels (first channel, count) of two RGBA8
// images of the same size; infinity when they are equal.
double psnr(std::span<const uint8_t> a, std::span<const uint8_t> b, int firstChannel = 0,
            int channelCount = 3);

} // namespace dorv::test
