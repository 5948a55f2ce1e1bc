// A steady frame: begin and the same calls as the frame before allocate nothing and rebuild the
// same lists.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EditorLikeFrame.h"
#include "dorv/ui/FontTestFiles.h"
#include "dorv/ui/SyntheticFont.h"
#include "dorv/ui/text/TextStyle.h"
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

// Labels drawn and measured the same way as the frame before: shaped and per-character text,
// cut with an ellipsis, upper-cased, outlined and shadowed.
TEST(CanvasSteadyFrame, TextDrawnAgainAllocatesNothing) {
  using namespace dorv::ui;
  test::fixShapingLanguage();
  const std::vector<uint8_t> bytes = test::fileBytes(EmbeddedFont::Lexend);
  FontOptions options;
  options.atlas = std::make_shared<GlyphAtlas>(4);
  const Font lexend = test::mustLoad(bytes, options);
  const Font synthetic = test::syntheticFont();
  const char* labels[] = {"Cutoff 1.2 kHz", "Resonance", "A much longer label that does not fit", "Mix 100 %",
                          "\xC3\xA9t\xC3\xA9 \xC5\x93uvre", "AV 11 88"};
  TextStyle styles[4];
  for (TextStyle& style : styles) style.size = 14.0f;
  styles[1].upperCase = true;
  styles[1].tabularDigits = true;
  styles[2].outlineWidth = 1.0f;
  styles[2].centerVertically = true;
  styles[3].shadowColor = {0.0f, 0.0f, 0.0f, 0.5f};
  styles[3].shadowOffset = {1.0f, 1.0f};
  styles[3].shadowBlur = 2.0f;
  Canvas canvas;
  float widths = 0.0f;
  const auto frame = [&] {
    canvas.begin(600.0f, 400.0f);
    float y = 0.0f;
    for (const Font* font : {&lexend, &synthetic}) {
      for (const TextStyle& style : styles) {
        for (const char* label : labels) {
          canvas.drawText({10.0f, y, 120.0f, 18.0f}, label, *font, style);
          widths += measureText(label, *font, style);
          y += 2.0f;
        }
      }
    }
    canvas.refreshGlyphs();
  };
  frame();
  const std::size_t shapes = canvas.shapes().size();
  EXPECT_GT(shapes, 200u);
  std::uint64_t allocations = 0;
  {
    AudioThreadWatch watch;
    frame();
    allocations = watch.counts().allocations;
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(canvas.shapes().size(), shapes);
  EXPECT_GT(widths, 0.0f);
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

// A frame that ends just under a power of two, with headroom kept: later frames of up to a quarter
// more shapes (a face that blinks, a meter that moves) allocate nothing.
TEST(CanvasSteadyFrame, HeadroomTakesAQuarterMoreShapes) {
  const auto fill = [](dorv::ui::Canvas& canvas, int shapes) {
    canvas.begin(100.0f, 100.0f);
    for (int i = 0; i < shapes; ++i) canvas.fillRect({0.0f, 0.0f, 10.0f, 10.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  };
  dorv::ui::Canvas canvas;
  fill(canvas, 1020);
  ASSERT_LE(canvas.shapes().capacity(), 1024u);
  canvas.keepHeadroom();
  EXPECT_GE(canvas.shapes().capacity(), 1020u + 1020u / 4);
  AudioThreadWatch watch;
  fill(canvas, 1020 + 1020 / 4);
  EXPECT_EQ(watch.counts().allocations, 0u);
}

}  // namespace
