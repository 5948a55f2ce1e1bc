#include "dorv/model/ModelFormat.h"

#include <algorithm>
#include <vector>

namespace dorv::model_format {

namespace {

// Records [first, first + n) of `count`, lanes carried in `lane`. The strides the format uses
// (2, 4, 8, 16 and 32 bytes) get their own copy, so the compiler can unroll the lane loop.
template <std::size_t kBytes>
void unfilterFixed(const std::uint8_t* in, std::size_t count, std::size_t first, std::size_t n,
                   std::uint16_t* lane, std::uint8_t* out) {
  constexpr std::size_t kLanes = kBytes / 2;
  for (std::size_t j = first; j < first + n; ++j, out += kBytes) {
    for (std::size_t l = 0; l < kLanes; ++l) {
      const std::uint32_t d = in[(2 * l) * count + j] | (in[(2 * l + 1) * count + j] << 8);
      lane[l] = static_cast<std::uint16_t>(lane[l] + ((d >> 1) ^ (0u - (d & 1))));
      out[2 * l] = static_cast<std::uint8_t>(lane[l]);
      out[2 * l + 1] = static_cast<std::uint8_t>(lane[l] >> 8);
    }
  }
}

void unfilterAny(const std::uint8_t* in, std::size_t count, std::size_t bytes, std::size_t first,
                 std::size_t n, std::uint16_t* lane, std::uint8_t* out) {
  for (std::size_t j = first; j < first + n; ++j, out += bytes) {
    for (std::size_t k = 0; k + 1 < bytes; k += 2) {
      const std::uint32_t d = in[k * count + j] | (in[(k + 1) * count + j] << 8);
      std::uint16_t& value = lane[k / 2];
      value = static_cast<std::uint16_t>(value + ((d >> 1) ^ (0u - (d & 1))));
      out[k] = static_cast<std::uint8_t>(value);
      out[k + 1] = static_cast<std::uint8_t>(value >> 8);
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
  if (recordBytes > SectionUnfilter::kMaxFilteredRecord) {
    std::vector<std::uint16_t> lanes(recordBytes / 2);
    unfilterAny(in.data(), in.size() / recordBytes, recordBytes, 0, in.size() / recordBytes,
                lanes.data(), out.data());
    return;
  }
  SectionUnfilter(in, recordBytes).next(in.size() / recordBytes, out.data());
}

SectionUnfilter::SectionUnfilter(std::span<const std::uint8_t> planes, std::size_t recordBytes)
    : planes_(planes.data()), count_(recordBytes == 0 ? 0 : planes.size() / recordBytes),
      recordBytes_(recordBytes) {}

void SectionUnfilter::next(std::size_t records, std::uint8_t* out) {
  const std::size_t n = std::min(records, count_ - done_);
  std::uint16_t* lane = lanes_.data();
  switch (recordBytes_) {
  case 2: unfilterFixed<2>(planes_, count_, done_, n, lane, out); break;
  case 4: unfilterFixed<4>(planes_, count_, done_, n, lane, out); break;
  case 8: unfilterFixed<8>(planes_, count_, done_, n, lane, out); break;
  case 16: unfilterFixed<16>(planes_, count_, done_, n, lane, out); break;
  case 32: unfilterFixed<32>(planes_, count_, done_, n, lane, out); break;
  default: unfilterAny(planes_, count_, recordBytes_, done_, n, lane, out); break;
  }
  done_ += n;
}

} // namespace dorv::model_format
