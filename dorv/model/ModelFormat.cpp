#include "dorv/model/ModelFormat.h"

#include <cstring>

namespace dorv::model_format {

namespace {

// Lanes are kept in fixed-size arrays for the strides the format uses (2, 4, 8, 16 and 32 bytes),
// so the compiler can unroll the lane loop; other even strides take the generic path.
template <std::size_t kBytes>
void unfilterFixed(const std::uint8_t* in, std::size_t count, std::uint8_t* out) {
  constexpr std::size_t kLanes = kBytes / 2;
  std::uint16_t lane[kLanes] = {};
  for (std::size_t j = 0; j < count; ++j) {
    std::uint8_t* record = out + j * kBytes;
    for (std::size_t l = 0; l < kLanes; ++l) {
      const std::uint32_t d = in[(2 * l) * count + j] | (in[(2 * l + 1) * count + j] << 8);
      lane[l] = static_cast<std::uint16_t>(lane[l] + ((d >> 1) ^ (0u - (d & 1))));
      record[2 * l] = static_cast<std::uint8_t>(lane[l]);
      record[2 * l + 1] = static_cast<std::uint8_t>(lane[l] >> 8);
    }
  }
}

void unfilterAny(const std::uint8_t* in, std::size_t count, std::size_t bytes, std::uint8_t* out) {
  for (std::size_t k = 0; k + 1 < bytes; k += 2) {
    const std::uint8_t* lo = in + k * count;
    const std::uint8_t* hi = in + (k + 1) * count;
    std::uint16_t value = 0;
    for (std::size_t j = 0; j < count; ++j) {
      const std::uint32_t d = lo[j] | (hi[j] << 8);
      value = static_cast<std::uint16_t>(value + ((d >> 1) ^ (0u - (d & 1))));
      out[j * bytes + k] = static_cast<std::uint8_t>(value);
      out[j * bytes + k + 1] = static_cast<std::uint8_t>(value >> 8);
    }
  }
}

} // namespace

void filterSection(std::span<const std::uint8_t> in, std::size_t recordBytes,
                   std::span<std::uint8_t> out) {
  const std::size_t count = recordBytes == 0 ? 0 : in.size() / recordBytes;
  for (std::size_t k = 0; k + 1 < recordBytes; k += 2) {
    std::uint16_t previous = 0;
    for (std::size_t j = 0; j < count; ++j) {
      const std::uint16_t value =
          static_cast<std::uint16_t>(in[j * recordBytes + k] | (in[j * recordBytes + k + 1] << 8));
      const auto difference = static_cast<std::int16_t>(static_cast<std::uint16_t>(value - previous));
      // Zigzag: small differences of either sign give small codes.
      const auto code = static_cast<std::uint16_t>((static_cast<std::uint16_t>(difference) << 1) ^
                                                   static_cast<std::uint16_t>(difference >> 15));
      out[k * count + j] = static_cast<std::uint8_t>(code);
      out[(k + 1) * count + j] = static_cast<std::uint8_t>(code >> 8);
      previous = value;
    }
  }
}

void unfilterSection(std::span<const std::uint8_t> in, std::size_t recordBytes,
                     std::span<std::uint8_t> out) {
  if (recordBytes == 0) {
    return;
  }
  const std::size_t count = in.size() / recordBytes;
  switch (recordBytes) {
  case 2: unfilterFixed<2>(in.data(), count, out.data()); break;
  case 4: unfilterFixed<4>(in.data(), count, out.data()); break;
  case 8: unfilterFixed<8>(in.data(), count, out.data()); break;
  case 16: unfilterFixed<16>(in.data(), count, out.data()); break;
  case 32: unfilterFixed<32>(in.data(), count, out.data()); break;
  default: unfilterAny(in.data(), count, recordBytes, out.data()); break;
  }
}

} // namespace dorv::model_format
