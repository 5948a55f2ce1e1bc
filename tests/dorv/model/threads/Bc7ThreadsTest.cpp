#include "dorv/model/Bc7Encoder.h"

#include "dorv/model/support/Bc7TestImages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Bc7Threads, SameBytesOnEveryRunAndFromFourThreadsAtOnce) {
  // The photo's top 128 rows: every kind of block it has, small enough for the sanitizer.
  const uint32_t width = dorv::test::kBc7PhotoSize, height = 128;
  const std::vector<uint8_t> photo = dorv::test::makeBc7PhotoImage();
  const std::span<const uint8_t> top = std::span(photo).first(std::size_t(width) * height * 4);
  const std::vector<uint8_t> first = dorv::encodeBc7(top, width, height);
  EXPECT_EQ(dorv::encodeBc7(top, width, height), first);

  // Four threads at once, each encoding strip by strip as the texture packing does.
  std::vector<std::vector<uint8_t>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&] {
      for (uint32_t row = 0; row < height; row += 4) {
        const std::vector<uint8_t> strip =
            dorv::encodeBc7(top.subspan(std::size_t(row) * width * 4), width, 4);
        result.insert(result.end(), strip.begin(), strip.end());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const auto& result : results) EXPECT_EQ(result, first);
}
