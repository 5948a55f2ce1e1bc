#include "dorv/model/ModelImage.h"

#include <cstring>

namespace dorv {

std::optional<std::span<const std::uint8_t>> nextModelImage(std::span<const std::uint8_t> data,
                                                            std::uint64_t& offset) {
  if (offset > data.size() || data.size() - offset < 4) {
    return std::nullopt;
  }
  std::uint32_t length = 0;
  std::memcpy(&length, data.data() + offset, 4);
  const std::uint64_t start = offset + 4;
  if (length > data.size() - start) {
    return std::nullopt;
  }
  offset = (start + length + 3) & ~std::uint64_t{3};
  return data.subspan(static_cast<std::size_t>(start), length);
}

bool decodeModelImage(std::span<const std::uint8_t>, std::uint32_t, std::span<std::uint8_t>) {
  return kModelWebP; // no decoder in this build
}

} // namespace dorv
