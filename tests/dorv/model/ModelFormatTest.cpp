#include "dorv/model/ModelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using dorv::model_format::filterSection;
using dorv::model_format::unfilterSection;

TEST(ModelFormat, FilterRoundTripsEveryStride) {
  std::mt19937 random(7);
  for (const std::size_t stride : {2u, 4u, 6u, 8u, 16u, 24u, 32u}) {
    for (const std::size_t count : {0u, 1u, 15u, 16u, 17u, 100u}) {
      std::vector<std::uint8_t> records(stride * count);
      for (std::uint8_t& b : records) {
        b = static_cast<std::uint8_t>(random());
      }
      std::vector<std::uint8_t> planes(records.size());
      std::vector<std::uint8_t> back(records.size(), 0xee);
      filterSection(records, stride, planes);
      unfilterSection(planes, stride, back);
      EXPECT_EQ(back, records) << "stride " << stride << ", count " << count;
    }
  }
}

TEST(ModelFormat, IdenticalRecordsGiveZeroPlanesAfterTheFirstRecord) {
  constexpr std::size_t kStride = 32;
  constexpr std::size_t kCount = 5;
  std::vector<std::uint8_t> records;
  for (std::size_t j = 0; j < kCount; ++j) {
    for (std::size_t k = 0; k < kStride; ++k) {
      records.push_back(static_cast<std::uint8_t>(k * 37 + 1));
    }
  }
  std::vector<std::uint8_t> planes(records.size());
  filterSection(records, kStride, planes);
  for (std::size_t k = 0; k < kStride; ++k) {
    for (std::size_t j = 1; j < kCount; ++j) {
      EXPECT_EQ(planes[k * kCount + j], 0) << "plane " << k << ", record " << j;
    }
  }
}

TEST(ModelFormat, LanesAreZigzagDeltasOfSixteenBits) {
  // Lane values 5, 3, 0xffff, 0 in one 2-byte stride: deltas +5, -2, -4 (mod 65,536), +1.
  const std::vector<std::uint8_t> records = {5, 0, 3, 0, 0xff, 0xff, 0, 0};
  std::vector<std::uint8_t> planes(records.size());
  filterSection(records, 2, planes);
  // Zigzag codes 10, 3, 7, 2: low bytes in plane 0, high bytes (all 0) in plane 1.
  EXPECT_EQ(planes, (std::vector<std::uint8_t>{10, 3, 7, 2, 0, 0, 0, 0}));
}

} // namespace
