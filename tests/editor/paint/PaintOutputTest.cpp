// The Output card's switches, meters and numbers, read back from the canvas and from the texts
// the inspector recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <limits>
#include <string>

#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPaintFixture.h"
#include "engine/ParamIds.h"

namespace {

using dorv::ui::Color;
using plimbtest::DrawList;

// The tests set levels, peak holds, gain reduction and hover state through the probe, paint the
// Output card alone and check three things: the fill box of each meter column, the row of numbers
// above the scale and the colour of their glyphs. Boxes come from the canvas and texts from the
// inspector records, which pile up until nextFrame() clears them; a test that reads texts must
// therefore paint on nextFrame(), while freshCanvas() is enough for boxes. Colour tests use the
// fixture with fonts, because they need glyphs.
constexpr int kOutputTestRowLimiter = editor::paramRow(formant::kIdLimiter);
constexpr int kOutputTestRowCeiling = editor::paramRow(formant::kIdLimiterCeiling);
constexpr float kOutputTestInf = std::numeric_limits<float>::infinity();

// Starts each test from silence: -60 is the bottom of the meter scale, so a column shows a fill
// only after the test has raised its level.
struct OutputPaintFixture : plimbtest::CardPaintFixture {
  explicit OutputPaintFixture(bool fonts = false) : CardPaintFixture(fonts) {
    probe.cardHoverFades()[4] = 1;  // the numbers fully shown
    probe.meters().fill(-60);
    probe.peakHolds().fill(-60);
  }
  // The level fills of a meter column (boxes starting inside its level area).
  std::vector<plimbtest::DrawnBox> fills(const DrawList& drawn, float columnX) const {
    const float x = columnX + editor::kLevelInset;
    std::vector<plimbtest::DrawnBox> out;
    for (const auto& box : drawn.boxes) {
      // A fill is narrower than its column by the inset on both sides and has no border, which
      // keeps full-width and bordered boxes out of the result.
      if (box.rect.x == x && box.rect.width == editor::kMeters.width - 2 * editor::kLevelInset &&
          !box.bordered) {
        out.push_back(box);
      }
    }
    return out;
  }
  std::vector<std::string> numbers() const {
    std::vector<std::string> out;
    for (const auto& record : probe.inspectorRecords()) {
      // The numbers share one height, which separates them from captions such as "gr" and "out"
      // and from the hovered dB value. They come in drawing order: the two peak holds, then the
      // gain reduction.
      if (record.first.y == editor::kMeters.scaleTop - 6) {
        out.push_back(record.second.substr(1, record.second.size() - 2));
      }
    }
    return out;
  }
};

// The colours of a text's glyphs, with the editor font loaded.
struct OutputTextFixture : OutputPaintFixture {
  OutputTextFixture() : OutputPaintFixture(true) {}
  // Every glyph of the text in that colour.
  bool inColour(const std::string& text, const Color& colour) const {
    // Gets the first of equal texts. With two holds at "-inf" that is the left one, because it is
    // drawn first.
    const auto rect = textRect(text);
    if (!rect) return false;
    const auto colours = glyphColoursIn(*rect);
    // Without this, a text that left no glyphs would pass the loop below and count as being in any
    // colour.
    if (colours.empty()) return false;
    for (const Color& c : colours) {
      if (!DrawList::sameColour(c, colour)) return false;
    }
    return true;
  }
};

TEST_F(OutputTextFixture, TheGainReductionMeterReadsTheLimiter) {
  const float area = editor::kMeterHeight - 2 * editor::kLevelInset;
  // The column spans 12 dB, so a reduction of 6 fills 0.5 of it. With the limiter off the same 6
  // reads "off" and draws no fill. A reduction of 0.04 rounds to "0.0" without a minus sign, and
  // NaN is shown as no reduction.
  const struct {
    bool on;
    float reduction;
    const char* text;
    Color colour;
    float fill;  // share of the column, from the top
  } cases[] = {
      {false, 6, "off", editor::kFaintText, 0},
      {true, 0.04f, "0.0", editor::kText, 0},
      {true, 6, "-6.0", editor::kPinkLight, 0.5f},
      {true, std::numeric_limits<float>::quiet_NaN(), "0.0", editor::kText, 0},
  };
  for (const auto& c : cases) {
    probe.rowValue(kOutputTestRowLimiter) = c.on ? 1 : 0;
    probe.gainReductionDb() = c.reduction;
    probe.paintOutputCard(nextFrame());
    EXPECT_TRUE(inColour(c.text, c.colour)) << c.text;
    const auto gr = fills(drawn(), editor::kMeters.x5);
    if (c.fill == 0) {
      EXPECT_TRUE(gr.empty()) << c.text;
    } else {
      ASSERT_EQ(gr.size(), 1u);
      // Gain reduction hangs from the top of its column, whereas the level meters stand on the
      // bottom.
      EXPECT_FLOAT_EQ(gr[0].rect.y, editor::kMeters.top + editor::kLevelInset);
      EXPECT_FLOAT_EQ(gr[0].rect.height, area * c.fill);
    }
  }
}

TEST_F(OutputTextFixture, HoldsReadToATenthAndTurnPinkAtTheTop) {
  // The colour follows the hold from -0.1 dB upwards, so "0.0" and "-0.1" are pink as well. -0.04
  // must not print as "-0.0", positive infinity stops at "+6.0", and NaN reads like silence.
  const struct {
    float hold;
    const char* text;
    Color colour;
  } cases[] = {
      {0.34f, "+0.3", editor::kPinkLight},   {-0.04f, "0.0", editor::kPinkLight},
      {-0.1f, "-0.1", editor::kPinkLight},   {-12.24f, "-12.2", editor::kText},
      {-60, "-inf", editor::kText},          {-kOutputTestInf, "-inf", editor::kText},
      {kOutputTestInf, "+6.0", editor::kPinkLight},
      {std::numeric_limits<float>::quiet_NaN(), "-inf", editor::kText},
  };
  for (const auto& c : cases) {
    // The second hold stays at -60, so the first number is the one under test.
    probe.peakHolds()[0] = c.hold;
    probe.paintOutputCard(nextFrame());
    ASSERT_FALSE(numbers().empty());
    EXPECT_EQ(numbers()[0], c.text) << c.hold;
    EXPECT_TRUE(inColour(c.text, c.colour)) << c.hold;
  }
}

TEST_F(OutputPaintFixture, ALevelAtTheTopTurnsItsMeterPink) {
  // The pair -0.1 and -0.2 encloses the level at which a meter turns pink. Infinity must still
  // give one fill that ends at the column's bottom.
  probe.meters() = {-0.1f, -0.2f, -30, kOutputTestInf};
  probe.paintOutputCard(freshCanvas());
  // The local variable hides the member function of the same name, even in its own initialiser, so
  // the call needs this->.
  const DrawList drawn = this->drawn();
  const float columns[] = {editor::kMeters.x1, editor::kMeters.x2, editor::kMeters.x3,
                           editor::kMeters.x4};
  const Color colours[] = {editor::kPink, editor::kGreen, editor::kGreen, editor::kPink};
  for (int i = 0; i < 4; ++i) {
    const auto fill = fills(drawn, columns[i]);
    ASSERT_EQ(fill.size(), 1u) << i;
    EXPECT_TRUE(DrawList::sameColour(fill[0].colour, colours[i])) << i;
    EXPECT_FLOAT_EQ(fill[0].rect.bottom(),
                    editor::kMeters.top + editor::kMeterHeight - editor::kLevelInset);
  }
}

TEST_F(OutputPaintFixture, ASilentOrHalfPixelMeterHasNoLevelBox) {
  const float area = editor::kMeterHeight - 2 * editor::kLevelInset;
  // Sixty dB cover the whole area, so a fill is (level + 60) / 60 * area pixels high; solving that
  // for 0.5 px gives this level.
  const float halfPixel = -60 + 60 * 0.5f / area;  // a fill of 0.5 px
  probe.meters() = {-60, -kOutputTestInf, halfPixel, std::numeric_limits<float>::quiet_NaN()};
  probe.paintOutputCard(freshCanvas());
  DrawList drawn = this->drawn();
  for (const float x : {editor::kMeters.x1, editor::kMeters.x2, editor::kMeters.x3,
                        editor::kMeters.x4}) {
    EXPECT_TRUE(fills(drawn, x).empty()) << x;
  }
  // A hundredth of a dB more lifts the fill just above half a pixel, and the box appears: the
  // limit itself still counts as empty.
  probe.meters()[2] = halfPixel + 0.01f;
  probe.paintOutputCard(freshCanvas());
  EXPECT_EQ(fills(this->drawn(), editor::kMeters.x3).size(), 1u);
}

TEST_F(OutputPaintFixture, HoveringOutputLevelShowsItsValueLineAndBrightPointer) {
  probe.rowValue(editor::kRowOutputLevel) = -12;
  // Finds the pointer as the first triangle on the canvas. The -1 matches no expected alpha, so a
  // missing pointer fails the check.
  const auto pointerAlpha = [&] {
    for (const auto& shape : canvas.shapes()) {
      if (int(shape.placement.z) == dorv::ui::Shape::kTriangle) return shape.fill.a;
    }
    return -1.0f;
  };
  // The value line is recognised by colour and alpha together, since it has no record of its own
  // to look up.
  Color line = editor::kMeterLine;
  line.a = 0.9f;
  const auto lines = [&](const DrawList& drawn) {
    return std::count_if(drawn.boxes.begin(), drawn.boxes.end(),
                         [&](const auto& b) { return DrawList::sameColour(b.colour, line); });
  };
  probe.paintOutputCard(nextFrame());
  EXPECT_NEAR(pointerAlpha(), 0.45f, 1e-6f);
  EXPECT_TRUE(drew("out"));
  EXPECT_EQ(lines(drawn()), 0);

  // The hover doubles the pointer's alpha from 0.45 to 0.9 and puts the value in place of the
  // "out" caption.
  hover(probe.cardControls().outputLevel);
  probe.paintOutputCard(nextFrame());
  EXPECT_NEAR(pointerAlpha(), 0.9f, 1e-6f);
  EXPECT_TRUE(drew("-12.0 dB"));
  EXPECT_FALSE(drew("out"));
  const DrawList drawn = this->drawn();
  const auto hit = std::find_if(drawn.boxes.begin(), drawn.boxes.end(), [&](const auto& b) {
    return DrawList::sameColour(b.colour, line);
  });
  ASSERT_NE(hit, drawn.boxes.end());
  const editor::MeterLayout& m = editor::kMeters;
  EXPECT_FLOAT_EQ(hit->rect.x, m.x3);
  EXPECT_FLOAT_EQ(hit->rect.right(), m.x4 + m.width);
  // With 0 dB at the top of a 60 dB scale, -12 lies 12 / 60, a fifth of the level height, below
  // levelTop. The 0.75 leads from the box's upper edge to the line's middle.
  EXPECT_FLOAT_EQ(hit->rect.y + 0.75f, m.levelTop + 12.0f / 60 * m.levelHeight);
}

TEST_F(OutputPaintFixture, TheNumbersFollowTheHoverFadeAndStayWhileAKnobIsDragged) {
  probe.cardHoverFades()[4] = 0;
  probe.paintOutputCard(nextFrame());
  EXPECT_TRUE(numbers().empty());
  EXPECT_TRUE(drew("gr"));

  // The hover fade is still 0 here, so the numbers can come only from the open gesture on the
  // ceiling's row while the pointer is pressed.
  probe.pointerPressed() = true;
  probe.openGestureRow() = kOutputTestRowCeiling;
  probe.paintOutputCard(nextFrame());
  EXPECT_EQ(numbers(), (std::vector<std::string>{"-inf", "-inf", "0.0"}));
  probe.pointerPressed() = false;
  // The gesture is closed before the next check; left open, it would show the numbers by itself
  // and hide what the half fade does.
  probe.openGestureRow() = -1;

  probe.cardHoverFades()[4] = 0.5f;
  probe.paintOutputCard(nextFrame());
  EXPECT_EQ(numbers().size(), 3u);
}

TEST_F(OutputPaintFixture, ACommaDecimalLocaleLeavesTheNumbersAlone) {
  // A null name asks for the current locale without changing it. The answer is copied because a
  // later setlocale call may overwrite the returned string.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* comma = nullptr;
  // Locale names differ between platforms, so several are tried and the first that is installed
  // stays set; a failed attempt changes nothing, which leaves nothing to restore before the skip.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252",
                           "de-DE"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = name;
      break;
    }
  }
  if (!comma) GTEST_SKIP() << "no comma-decimal locale installed";
  probe.peakHolds() = {0.34f, -12.24f};
  probe.gainReductionDb() = 6;
  probe.rowValue(editor::kRowOutputLevel) = -12;
  hover(probe.cardControls().outputLevel);
  probe.paintOutputCard(nextFrame());
  // The locale belongs to the whole process, so it is put back as soon as the card is painted; the
  // texts compared below were formatted under the comma locale.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(numbers(), (std::vector<std::string>{"+0.3", "-12.2", "-6.0"}));
  EXPECT_TRUE(drew("-12.0 dB"));
}

}  // namespace
