// A steady frame: begin and the same calls as the frame before allocate nothing and rebuild the
// same lists.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EditorLikeFrame.h"
#include "support/AudioThreadWatch.h"

namespace {

using plimbtest::AudioThreadWatch;

TEST(CanvasSteadyFrame, TheSecondFrameAllocatesNothingAndMatchesTheFirst) {
  const auto frame = std::make_unique<canvasframe::EditorLikeFrame>();
  dorv::ui::Canvas canvas;
  frame->draw(canvas);
  const std::vector<dorv::ui::Shape> first = canvas.shapes();
  const std::vector<dorv::ui::Float4> firstData = canvas.data();
  EXPECT_GT(first.size(), 6500u);
  EXPECT_LT(first.size(), 7500u);

  std::uint64_t allocations = 0;
  {
    AudioThreadWatch watch;
    frame->draw(canvas);
    allocations = watch.counts().allocations;
  }
  EXPECT_EQ(allocations, 0u);
  ASSERT_EQ(canvas.shapes().size(), first.size());
  ASSERT_EQ(canvas.data().size(), firstData.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    const auto& a = canvas.shapes()[i];
    const auto& b = first[i];
    ASSERT_TRUE(a.quad == b.quad && a.placement == b.placement && a.box == b.box && a.paint == b.paint &&
                a.geometry == b.geometry && a.uv == b.uv && a.texture == b.texture && a.params == b.params)
        << "record " << i;
  }
  for (std::size_t i = 0; i < firstData.size(); ++i) ASSERT_EQ(canvas.data()[i], firstData[i]) << i;
}

// The watch must see an allocation made the way the canvas would make one, or the test above
// proves nothing.
TEST(CanvasSteadyFrame, TheWatchSeesAGrowingList) {
  dorv::ui::Canvas canvas;
  canvas.begin(100.0f, 100.0f);
  AudioThreadWatch watch;
  for (int i = 0; i < 64; ++i) canvas.fillRect({0.0f, 0.0f, 10.0f, 10.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_GT(watch.counts().allocations, 0u);
}

}  // namespace
