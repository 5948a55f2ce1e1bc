#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "plugin/ParamEventRing.h"

namespace {

// The main thread pushes numbered events while the audio thread pops them: every popped event
// is the next one pushed, none is torn, and pushed plus dropped is everything sent.
TEST(ParamEventRingThreads, ProducerAndConsumerShareTheRingCleanly) {
  constexpr std::int32_t kEvents = 200000;
  auto ring = std::make_unique<plugin::ParamEventRing>();
  std::atomic<bool> done{false};
  std::int32_t pushed = 0;
  std::int32_t dropped = 0;

  std::thread consumer([&] {
    std::int32_t expected = 0;
    std::int32_t overflows = 0;
    core::ParamEvent e;
    for (;;) {
      const bool finished = done.load(std::memory_order_acquire);
      while (ring->pop(e)) {
        // Dropped events leave gaps; order never goes back and value matches row.
        ASSERT_GE(e.row, expected);
        ASSERT_EQ(e.value, static_cast<double>(e.row) * 0.5);
        expected = e.row + 1;
      }
      if (ring->takeOverflow()) ++overflows;
      if (finished && ring->readCount() == ring->writeCount()) break;
    }
    (void)overflows;
  });

  for (std::int32_t n = 0; n < kEvents; ++n) {
    if (ring->push(core::ParamEvent{n, n * 0.5, core::ParamEventKind::kValue})) {
      ++pushed;
    } else {
      ++dropped;
    }
  }
  done.store(true, std::memory_order_release);
  consumer.join();
  EXPECT_EQ(pushed + dropped, kEvents);
  EXPECT_EQ(ring->writeCount(), static_cast<std::uint64_t>(pushed));
  EXPECT_EQ(ring->readCount(), ring->writeCount());
}

}  // namespace
