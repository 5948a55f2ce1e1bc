#pragma once
// Builders of hand-made FFMT bytes for tests: each appends one field, little-endian.

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plimbtest {

class SoundBytes {
public:
  SoundBytes& text(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  SoundBytes& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  SoundBytes& f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }
  SoundBytes& pair(std::uint32_t id, double v) { return u32(id).f64(v); }
  SoundBytes& zeros(std::size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  // "FFMT" and the version.
  static SoundBytes header(std::uint32_t version) { return SoundBytes().text("FFMT").u32(version); }

  std::vector<std::uint8_t> bytes;
};

}  // namespace plimbtest
