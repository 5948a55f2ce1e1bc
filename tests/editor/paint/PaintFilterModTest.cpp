// The Filter card's mode pills and the Modulation card: rate texts, the LFO and envelope pictures,
// the level bar, the pills' hot state and the drag hint.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPainters.h"
#include "editor/paint/PaintFixture.h"

namespace {

using dorv::ui::Color;
using plimbtest::DrawList;

struct ModPaintFixture : plimbtest::PaintFixture {
  ModPaintFixture() { editor->setLayoutInspector(true); }
  // A fresh frame without the last one's inspector records.
  dorv::ui::Canvas& fresh() {
    probe.clearInspectorRecords();
    return freshCanvas();
  }
  // The value goes straight into the array the painters read and not through setParameter, so
  // numbers outside a row's range can be tried on them.
  void setRow(int row, double value) { probe.paintedValues()[std::size_t(row)] = value; }
  bool labelled(const std::string& text) {
    for (const auto& record : probe.inspectorRecords()) {
      // Records hold their text in quotes and the whole string is compared, so looking for 1/2
      // does not match 1/2T.
      if (record.second == "\"" + text + "\"") return true;
    }
    return false;
  }
};

// The rate is rounded to the nearest of six names and held within 0 to 5: 2.4 becomes 2, -1
// becomes 0 and 7 becomes 5.
TEST_F(ModPaintFixture, TheRatePillNamesTheRoundedClampedRate) {
  const struct {
    double rate;
    const char* text;
  } cases[] = {{0, "1/2T"}, {1, "1/2"},  {2, "1/4T"}, {3, "1/4"},
               {4, "1/8T"}, {5, "1/8"},  {-1, "1/2T"}, {7, "1/8"}, {2.4, "1/4T"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    setRow(editor::kRowLfoRate, c.rate);
    probe.paintModulationCard(fresh());
    EXPECT_TRUE(labelled(c.text));
  }
}

TEST_F(ModPaintFixture, TheChosenModePillIsTheRoundedClampedMode) {
  const Color border = editor::withAlpha(editor::kTeal, 0.85f);
  for (const auto& [mode, chosen] : {std::pair{0.0, 0}, {1.6, 2}, {9.0, 2}, {-3.0, 0}, {1.2, 1}}) {
    SCOPED_TRACE(mode);
    setRow(editor::kRowFilterMode, mode);
    probe.paintFilterControls(fresh());
    int found = -1, count = 0;
    for (const auto& b : drawn().boxes) {
      // The chosen pill is the one with the teal border. Counting the matches as well as locating
      // them catches a frame that marks two pills or none.
      if (!b.bordered || !DrawList::sameColour(b.border, border)) continue;
      ++count;
      // The row of pills is 88 px wide and centred in the card, with a pill every 31 px. The box
      // starts 1 px inside its pill, so one found at left + 63 gives (63 - 1) / 31 = 2.
      const float left = editor::kFilterCard.x + (editor::kFilterCard.width - 88) * 0.5f;
      found = int(std::lround((b.rect.x - 1 - left) / 31));
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(found, chosen);
  }
}

TEST_F(ModPaintFixture, TheEnvelopeFallsByTheReleaseAndItsBarShowsTheLevel) {
  const dorv::ui::Rect& e = editor::kEnvTile;
  const Color line = Color::mix(editor::kScreenBack, editor::kPink, 0.85f);
  // k is the time constant of the fall, from 0.08 at no release to 0.63 at full release.
  for (const auto& [release, k] : {std::pair{0.0, 0.08}, {1.0, 0.63}}) {
    SCOPED_TRACE(release);
    setRow(editor::kRowEnvRelease, release);
    probe.paintModulationCard(fresh());
    std::vector<plimbtest::DrawnSegment> fall;
    for (const auto& s : drawn().segments) {
      if (DrawList::sameColour(s.colour, line)) fall.push_back(s);
    }
    ASSERT_EQ(fall.size(), 65u);  // the rise and 64 steps
    EXPECT_EQ(fall[0].to.y, e.y + 104 - 54);
    // The first step is at 1/64. With k = 0.08 the level there is exp(-0.195), about 0.823, or
    // 44.4 px above the base line; with 0.63 it is still about 52.7 of the 54 px.
    EXPECT_NEAR(fall[1].to.y, e.y + 104 - 54 * std::exp(-(1.0 / 64) / k), 1e-3);
  }

  const auto pinkFills = [&] {
    int n = 0;
    for (const auto& b : drawn().boxes) n += DrawList::sameColour(b.colour, editor::kPink) ? 1 : 0;
    return n;
  };
  const auto track = [&] {
    int n = 0;
    for (const auto& b : drawn().boxes) {
      n += DrawList::sameColour(b.colour, editor::kEnvTrack) ? 1 : 0;
    }
    return n;
  };
  // On a 54 px bar this level is half a pixel high and only the track is drawn. The 0.6 px level
  // below is enough for a fill.
  probe.smoothedEnvelope() = 0.5f / 54;
  probe.paintModulationCard(fresh());
  EXPECT_EQ(pinkFills(), 0);
  EXPECT_EQ(track(), 1);
  probe.smoothedEnvelope() = 0.6f / 54;
  probe.paintModulationCard(fresh());
  EXPECT_EQ(pinkFills(), 1);
}

TEST_F(ModPaintFixture, TheLfoDotRidesTheFirstRamp) {
  const dorv::ui::Rect& t = editor::kLfoTile;
  // The LFO runs from -1 to 1, and these are the two ends of the first ramp: the base line at the
  // left margin of 18 px, and the peak 54 px higher, half of the inner width further on.
  for (const auto& [lfo, x, y] : {std::tuple{-1.0f, t.x + 18, t.y + 104},
                                  {1.0f, t.x + 18 + (t.width - 36) / 2, t.y + 50}}) {
    SCOPED_TRACE(lfo);
    probe.smoothedLfo() = lfo;
    probe.paintModulationCard(fresh());
    int dots = 0;
    for (const auto& c : drawn().circles) {
      if (c.radius != 3 || !DrawList::sameColour(c.colour, editor::kGoldLight)) continue;
      ++dots;
      EXPECT_NEAR(c.centre.x, x, 1e-4f);
      EXPECT_NEAR(c.centre.y, y, 1e-4f);
    }
    EXPECT_EQ(dots, 1);
  }
}

TEST_F(ModPaintFixture, APillStaysHotWhileItsGestureIsOpenAndTheHintFollowsTheDrag) {
  const dorv::ui::Rect& t = editor::kLfoTile;
  // The rate pill is found by its exact position in the tile. If no bordered box is there, the
  // default colour is returned, which should match neither edge colour.
  const auto rateBorder = [&] {
    for (const auto& b : drawn().boxes) {
      if (b.rect.x == t.x + 8 && b.rect.y == t.y + 132 && b.bordered) return b.border;
    }
    return Color{};
  };
  // The pointer is parked in the panel's corner, away from the pill, so the hot edge further down
  // can only come from the open gesture.
  editor->pointer(1, 2, 2, 0);
  probe.paintModulationCard(fresh());
  EXPECT_TRUE(DrawList::sameColour(rateBorder(), editor::kPillEdge));
  EXPECT_TRUE(labelled("drag onto a control"));
  probe.openGestureRow() = editor::kRowLfoRate;
  probe.paintModulationCard(fresh());
  EXPECT_TRUE(DrawList::sameColour(rateBorder(), editor::kPillEdgeHot));
  probe.openGestureRow() = -1;

  probe.tileDragSource() = 1;
  probe.paintModulationCard(fresh());
  // The drag's text has to replace the idle one, so both the presence of the new and the absence
  // of the old are checked.
  EXPECT_TRUE(labelled("drop on a control"));
  EXPECT_FALSE(labelled("drag onto a control"));
  probe.tileDragSource() = -1;
}

}  // namespace
