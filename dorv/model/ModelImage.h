// Encoded texture images of a model (IMGS entries): walking the entries and decoding one.
//
// Any thread. This build has no WebP decoder, so decoding an entry always fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace dorv {

inline constexpr bool kModelWebP = false;

// The entry at `offset` of the encoded data (a u32 length, then that many bytes); on success
// `offset` moves to the next entry, at the next multiple of 4. Empty when the entry does not fit.
std::optional<std::span<const std::uint8_t>> nextModelImage(std::span<const std::uint8_t> data,
                                                            std::uint64_t& offset);

// Decodes one entry into `layer` (edge * edge RGBA8 texels) or, with an empty `layer`, only
// checks it. False when the entry is not a picture of exactly edge * edge texels.
bool decodeModelImage(std::span<const std::uint8_t> entry, std::uint32_t edge,
                      std::span<std::uint8_t> layer);

} // namespace dorv
