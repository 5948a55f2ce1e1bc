// Deterministic test images for the BC7 encoder, made from integer hashes and float arithmetic
// only (no library maths functions), so every platform makes the same bytes.
#pragma once

#include "dorv/model/Bc7Encoder.h"

#include <cstdint>
#include <vector>

namespace dorv::test {

inline constexpr uint32_t kBc7PhotoSize = 512;
inline constexpr uint32_t kBc7AlphaSize = 256;

// A 512 x 512 opaque, photo-like RGBA8 image: a sky gradient, textured ground with fine detail,
// shaded objects with hard coloured edges, a wood grain, and a little noise throughout.
std::vector<uint8_t> makeBc7PhotoImage();

// A 256 x 256 RGBA8 image whose alpha rises from 0 at the left to 255 at the right over
// coloured gradients and texture; every 4 x 4 block has some alpha below 255.
std::vector<uint8_t> makeBc7AlphaImage();

// An opaque block whose texels of subset 0 of a two-subset partition lie on one RGB line and
// those of subset 1 on another: only that partition fits both subsets by a line.
Bc7Block makeBc7TwoLineBlock(uint32_t partition);

} // namespace dorv::test
