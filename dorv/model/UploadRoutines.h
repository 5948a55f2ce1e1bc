// The small routines the model upload and the texture packing share: half-precision and unorm16
// packing, a vertex's attribute words, a light's extra values and one step of a layer's mip chain.
//
// Pure functions: any thread. The sRGB tables of halve are built once, on first use.
#pragma once

#include "dorv/model/Model.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dorv {

// IEEE binary16 bits of x: magnitudes above 65504 become 65504; normal values keep the exponent
// and round the mantissa by its first dropped bit (halves away from zero); below 2^-14 the
// subnormal round(|x| x 2^24). The sign is kept; NaN becomes a quiet NaN.
std::uint16_t toHalf(float x);
// The value of IEEE binary16 bits (subnormals, infinities and NaN included).
float fromHalf(std::uint16_t bits);

// round(clamp(a, 0, 1) x 65535) in the low half, the same of b in the high half, halves rounded
// away from zero.
std::uint32_t packUnorm16x2(float a, float b);

// The eight attribute words of a vertex in the GPU attribute stream: octahedral normal (snorm16
// x, y), colour (unorm16 r, g, b, a), texture u and v (f32 bits), emissive and texture layer
// (halves; the layer is -1 when `texturesUsable` is false), roughness and metalness (unorm8).
std::array<std::uint32_t, 8> packAttributes(const Model::Vertex& vertex, bool texturesUsable);

// Per model light, in light order: the number under `key` in its node's extras when there is one
// and it is above 0, else 0.
std::vector<float> lightExtra(const Model& model, std::string_view key);

// floor(log2(edge)) + 1, and 1 for an edge of 0.
std::uint32_t mipCountOf(std::uint32_t edge);

// The next smaller level of an edge x edge RGBA8 image: edge max(edge / 2, 1), each texel the
// area-weighted mean of the source texels under it. With srgb the colour channels are averaged in
// linear light; alpha, and every channel without srgb, is the byte mean rounded half away from
// zero. An image of fewer than edge x edge x 4 bytes gives an empty result.
std::vector<std::uint8_t> halve(std::span<const std::uint8_t> image, std::uint32_t edge, bool srgb);

// Level 0 (a copy of the image) and every smaller level made by halve, `mipCount` levels in all;
// the edge goes to edge / 2 when above 3, else to 1.
std::vector<std::vector<std::uint8_t>> mipChain(std::span<const std::uint8_t> image,
                                                std::uint32_t edge, std::uint32_t mipCount,
                                                bool srgb);

} // namespace dorv
