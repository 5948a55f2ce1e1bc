// Knobs, sliders, their modulation and drop marks, their text, the depth pills, the card switches
// and the knob instances handed to the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "dorv/ui/canvas/CanvasShape.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPainters.h"
#include "editor/paint/PaintFixture.h"
#include "editor/paint/Recipes.h"
#include "engine/ParamTable.h"

namespace {

using dorv::ui::Color;
using dorv::ui::Point;
using plimbtest::DrawList;
using plimbtest::DrawnArc;

// Tests here write a dial's row into the painted values, paint one piece onto a fresh canvas and
// read the shapes back through a DrawList. The helpers set the painted values directly, without
// the controller; tests that need hovering or a drag send pointer events to the editor.
struct DialPaintFixture : plimbtest::PaintFixture {
  // Sets a dial's row so that its position is v.
  void setPosition(int dial, double v) {
    const int row = editor::kDialRows[std::size_t(dial)];
    const formant::ParamInfo& info = formant::kParams[std::size_t(row)];
    // Undoes the linear mapping from value to position: in a range from -12 to 12, position 0.25
    // is -12 + 0.25 * 24 = -6.
    probe.paintedValues()[std::size_t(row)] = info.minimum + v * (info.maximum - info.minimum);
  }
  void setRow(int row, double value) { probe.paintedValues()[std::size_t(row)] = value; }
  std::vector<DrawnArc> arcsAt(const DrawList& list, float radius, const Color& colour) {
    std::vector<DrawnArc> out;
    for (const DrawnArc& a : list.arcs) {
      // The radius may differ by 1e-3, but the colour only by DrawList's default of 1e-5 per
      // channel, so callers must build the expected colour as the painter does, alpha included.
      if (std::abs(a.radius - radius) < 1e-3f && DrawList::sameColour(a.colour, colour)) {
        out.push_back(a);
      }
    }
    return out;
  }
  std::string lastLabel() {
    // Labels are recorded while the layout inspector is on, so a test turns it on before it asks.
    // The text comes back with its quotes.
    const auto records = probe.inspectorRecords();
    return records.empty() ? std::string() : records.back().second;
  }
};

TEST_F(DialPaintFixture, KnobsAndSlidersDrawTheirValueAndModulationArcs) {
  const float r = editor::kLargeKnobTrack;
  struct Case {
    const char* name;
    int dial;
    double position, lfo, env;
    float radius, width;
    Color colour;
    int arcs;
    float start, sweep;
  };
  const Color gold = editor::withAlpha(editor::kGold, 0.8f);
  const Color pink = editor::withAlpha(editor::kPink, 0.8f);
  // A knob turns 270 degrees from -135: position 0.003 sweeps 0.003 * 270 = 0.81, and 0.002 is too
  // little to draw. Modulation arcs are cut at the dial's ends. An LFO depth of 0.2 at position 1
  // covers 0.8 to 1, from -135 + 0.8 * 270 = 81 over 54 degrees; an envelope depth of -0.3 at 0.2
  // stops at 0, so it also sweeps 54. Gain fills from its middle, so 0.5 draws nothing.
  const Case cases[] = {
      {"knob at 0.002", 0, 0.002, 0, 0, r, editor::kTrackWidth, editor::kTeal, 0, 0, 0},
      {"knob at 0.003", 0, 0.003, 0, 0, r, editor::kTrackWidth, editor::kTeal, 1, -135, 0.81f},
      {"knob at 1, LFO 0.2", 0, 1, 0.2, 0, r + 5, 1.2f, gold, 1, 81, 54},
      {"knob at 0.2, env -0.3", 0, 0.2, 0, -0.3, r + 8, 1.2f, pink, 1, -135, 54},
      {"Gain at 0.5", 9, 0.5, 0, 0, editor::kArcRadius, 3, editor::kViolet, 0, 0, 0},
      {"Gain at 0", 9, 0, 0, 0, editor::kArcRadius, 3, editor::kViolet, 1, 180, 28},
      {"Q at 1, LFO 0.25", 8, 1, 0.25, 0, editor::kArcRadius + 6, 1.2f, gold, 1, 54, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setPosition(c.dial, c.position);
    setRow(editor::lfoDepthRow(c.dial), c.lfo);
    setRow(editor::envDepthRow(c.dial), c.env);
    if (c.dial == 0) {
      probe.paintKnob(freshCanvas(), c.dial);
    } else {
      probe.paintSliderDial(freshCanvas(), c.dial);
    }
    const std::vector<DrawnArc> arcs = arcsAt(drawn(), c.radius, c.colour);
    ASSERT_EQ(int(arcs.size()), c.arcs);
    if (c.arcs == 0) continue;
    EXPECT_NEAR(arcs[0].start, c.start, 1e-3f);
    EXPECT_NEAR(arcs[0].sweep, c.sweep, 1e-3f);
    EXPECT_NEAR(arcs[0].width, c.width, 1e-4f);
  }
}

TEST_F(DialPaintFixture, PitchFillsFromItsMiddle) {
  setPosition(11, 0.25);
  probe.paintSliderDial(freshCanvas(), 11);
  std::vector<plimbtest::DrawnBox> fills;
  for (const auto& b : drawn().boxes) {
    if (DrawList::sameColour(b.colour, editor::kOrange)) fills.push_back(b);
  }
  ASSERT_EQ(fills.size(), 1u);
  const float w = editor::kRepeatSliders.width;
  // Position 0.25 lies a quarter of the width left of the middle, so the fill covers 0.25 to 0.5
  // of the slider and its right edge is at the middle.
  EXPECT_NEAR(fills[0].rect.width, 0.25f * w, 1e-4f);
  EXPECT_NEAR(fills[0].rect.x + fills[0].rect.width, editor::kRepeatSliders.x + w / 2, 1e-4f);
}

TEST_F(DialPaintFixture, TheTextUnderAKnobNamesTheDepthWhileItsPillIsInUse) {
  editor->setLayoutInspector(true);
  const int lfoRow = editor::lfoDepthRow(0), envRow = editor::envDepthRow(0);
  struct Case {
    const char* name;
    int row;
    double depth;
    bool gesture;
    const char* text;
  };
  const Case cases[] = {
      {"envelope -0.4", envRow, -0.4, true, "\"env -40%\""},
      {"envelope +0.4", envRow, 0.4, true, "\"env +40%\""},
      {"LFO at 0 while its pill turns", lfoRow, 0, true, "\"lfo off\""},
      {"LFO 0.25, nothing in use", lfoRow, 0.25, false, "\"Cutoff\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Painted values persist between cases, so both depths are cleared first; otherwise the depth
    // of the case before could still show.
    setRow(lfoRow, 0);
    setRow(envRow, 0);
    setRow(c.row, c.depth);
    probe.openGestureRow() = c.gesture ? c.row : -1;
    probe.paintKnob(freshCanvas(), 0);
    EXPECT_EQ(lastLabel(), c.text);
  }

  // Hovering the LFO pill.
  probe.openGestureRow() = -1;
  // The pill must be laid out as a control before the pointer can land on it, so the depth goes in
  // through the controller and is synced and laid out before the pointer moves.
  controller.values[std::size_t(lfoRow)] = 0.25;
  editor->syncFromController();
  editor->layoutControls();
  const dorv::ui::Rect pill = editor::depthPillRect(0, 0);
  editor->pointer(1, pill.x + pill.width / 2, pill.y + pill.height / 2, 0);
  probe.paintKnob(freshCanvas(), 0);
  EXPECT_EQ(lastLabel(), "\"lfo 25%\"");

  // Otherwise modLabel gives the value text.
  editor->pointer(1, 2, 2, 0);
  std::array<char, 32> text{};
  Color colour;
  // False means that no depth is named, but the text and colour are still filled in.
  EXPECT_FALSE(probe.modLabel(0, text, colour));
  EXPECT_FALSE(std::string(text.data()).empty());
  EXPECT_TRUE(DrawList::sameColour(colour, editor::kValueText));
}

TEST_F(DialPaintFixture, ADepthPillAtZeroShowsOnlyWhileItsDialIsHotOrItsRowTurns) {
  setRow(editor::lfoDepthRow(1), 0);
  probe.paintDepthPill(freshCanvas(), 1, 0, false);
  EXPECT_EQ(drawn().total, 0u);
  probe.paintDepthPill(freshCanvas(), 1, 0, true);
  EXPECT_GT(drawn().total, 0u);
  probe.openGestureRow() = editor::lfoDepthRow(1);
  probe.paintDepthPill(freshCanvas(), 1, 0, false);
  EXPECT_GT(drawn().total, 0u);
  // A depth that is not a number counts as 0.
  probe.openGestureRow() = -1;
  // NaN compares unequal to 0, so a plain test for a non-zero depth would show the pill.
  setRow(editor::lfoDepthRow(1), std::nan(""));
  probe.paintDepthPill(freshCanvas(), 1, 0, false);
  EXPECT_EQ(drawn().total, 0u);
}

TEST_F(DialPaintFixture, ADraggedLfoTileMarksEveryDialAndTheDropTargetStrongly) {
  // Drag the LFO jack to a point 26 px from both Res and Drive.
  const Point jack{editor::kLfoTile.x + editor::kLfoTile.width - 14, editor::kLfoTile.y + 18};
  const Point to{91, 395};
  const Point res = editor::dialCentre(1), drive = editor::dialCentre(2);
  // The test depends on both dials being equally near the drop point. If the layout moves, these
  // checks fail first instead of the mark counts below.
  ASSERT_NEAR(std::hypot(to.x - res.x, to.y - res.y), 26, 0.5f);
  ASSERT_NEAR(std::hypot(to.x - drive.x, to.y - drive.y), 26, 0.5f);
  editor->pointer(0, jack.x, jack.y, 0);
  editor->pointer(1, to.x, to.y, 0);
  ASSERT_EQ(probe.tileDragSource(), 0);

  dorv::ui::Canvas& canvas = freshCanvas();
  for (const int dial : {0, 1, 2, 17}) probe.paintKnob(canvas, dial);
  for (int dial = 11; dial <= 16; ++dial) probe.paintSliderDial(canvas, dial);
  for (const int dial : {3, 8, 9, 10}) probe.paintSliderDial(canvas, dial);
  probe.paintFormantCentre(canvas);
  const DrawList list = drawn();
  const Color faint = editor::withAlpha(editor::kGold, 0.3f);
  const Color strong = editor::withAlpha(editor::kGold, 0.95f);
  int faintMarks = 0, strongMarks = 0;
  std::vector<Point> strongCentres;
  for (const auto& a : list.arcs) {
    faintMarks += DrawList::sameColour(a.colour, faint) ? 1 : 0;
    if (DrawList::sameColour(a.colour, strong)) {
      ++strongMarks;
      strongCentres.push_back(a.centre);
    }
  }
  // Marks come as arcs or as stroked box outlines, so both kinds are added to the same counts.
  for (const auto& b : list.boxes) {
    if (!b.strokeOnly) continue;
    faintMarks += DrawList::sameColour(b.colour, faint) ? 1 : 0;
    strongMarks += DrawList::sameColour(b.colour, strong) ? 1 : 0;
  }
  // Dials 0..3, 8..16 and the ring: 14 marks, one of them strong; Ceiling none.
  EXPECT_EQ(faintMarks, 13);
  ASSERT_EQ(strongMarks, 1);
  // strongMarks also counts boxes; this makes sure that the single strong mark is an arc, whose
  // centre can then be compared with Drive's.
  ASSERT_EQ(strongCentres.size(), 1u);
  EXPECT_EQ(strongCentres[0].x, drive.x);
  EXPECT_EQ(strongCentres[0].y, drive.y);

  // The release sets Drive's LFO depth.
  editor->pointer(2, to.x, to.y, 0);
  // The drop goes to the dial that was strongly marked, and Res, just as near, keeps a depth of 0.
  EXPECT_NE(controller.values[std::size_t(editor::lfoDepthRow(2))], 0.0);
  EXPECT_EQ(controller.values[std::size_t(editor::lfoDepthRow(1))], 0.0);
}

TEST_F(DialPaintFixture, KnobsHandTheirCapsToTheSceneOnlyOnceTheKnobModelIsReady) {
  const auto paintKnobs = [&] {
    dorv::ui::Canvas& canvas = freshCanvas();
    for (const int dial : {0, 1, 2, 17}) probe.paintKnob(canvas, dial);
    // Slot 18 is painted from the 0.5 passed in here, not from a dial's row. With the four dials
    // it makes the five knobs counted below.
    probe.paintKnobBody(canvas, 18, {600, 300}, false, 0.5f, editor::kGreen, false);
    return drawn();
  };
  for (const int dial : {0, 1, 2, 17}) setPosition(dial, dial == 0 ? 1.0 : 0.5);

  editor->setKnobModelReady(true);
  probe.reveal() = 1;
  paintKnobs();
  const auto& knobs = editor->knobInstances();
  for (int slot = 0; slot < editor::kKnobSlots; ++slot) {
    SCOPED_TRACE(slot);
    const bool shown = slot <= 2 || slot == 17 || slot == 18;
    EXPECT_EQ(knobs[std::size_t(slot)].shown, shown);
    if (!shown) continue;
    // Position 1 is the end of the 270 degree turn, -135 + 270 = 135; the others stand at 0.5,
    // which is 0 degrees.
    EXPECT_EQ(knobs[std::size_t(slot)].angle, slot == 0 ? 135.0f : 0.0f);
    EXPECT_EQ(knobs[std::size_t(slot)].large, slot == 0);
  }
  const DrawList ready = drawn();
  const auto previews =
      std::count_if(canvas.shapes().begin(), canvas.shapes().end(), [](const auto& s) {
        return int(s.placement.z) == dorv::ui::Shape::kPreview;
      });
  EXPECT_EQ(previews, 5);
  EXPECT_EQ(ready.circlesOf(editor::kDisc), 0u);

  // Not ready: a flat disc for each knob and no instance; while models compile, no disc.
  for (auto& knob : probe.knobSlots()) knob.shown = false;
  editor->setKnobModelReady(false);
  const DrawList flat = paintKnobs();
  EXPECT_EQ(flat.circlesOf(editor::kDisc), 5u);
  // The flags were cleared by hand before this paint, so a true one here would mean that a knob
  // was handed over without its model.
  for (const auto& knob : knobs) EXPECT_FALSE(knob.shown);
  editor->setModelsPending(true);
  EXPECT_EQ(paintKnobs().circlesOf(editor::kDisc), 0u);
}

TEST_F(DialPaintFixture, LabelsKeepInsideTheirCardByTheirEstimatedWidth) {
  editor->setLayoutInspector(true);
  const Point res = editor::dialCentre(1);
  const std::string text = "123456789012345678";
  probe.paintDialLabel(freshCanvas(), res, false, "Res", text, true);
  auto records = probe.inspectorRecords();
  ASSERT_EQ(records.size(), 1u);
  // The width is estimated at 0.6 of the font size per character: 18 characters give half = 5.4
  // times the size. The record's rectangle starts 40 left of the text's centre, and that centre
  // must keep half plus 4 from the card's left edge.
  const float half = 0.6f * editor::kSmallValueSize.size * float(text.size()) / 2;
  EXPECT_GE(records[0].first.x + 40, editor::kFilterCard.x + 4 + half - 1e-3f);
  // Outside the four cards: centred on the dial.
  probe.paintDialLabel(freshCanvas(), {3, 3}, false, "Res", text, true);
  records = probe.inspectorRecords();
  EXPECT_EQ(records.back().first.x, 3.0f - 40);
}

TEST_F(DialPaintFixture, ACardSwitchIsLitInItsSectionColourWhileTheCardIsOn) {
  const auto dotOf = [&](const Color& colour, bool lit) {
    dorv::ui::Canvas reference;
    reference.begin(editor::kCanvasWidth, editor::kCanvasHeight);
    const dorv::ui::Rect& card = editor::kFilterCard;
    editor::paintSwitchDot(reference, {card.x + card.width - 21, card.y + 19}, 6, colour, lit);
    return DrawList(reference);
  };
  const auto same = [](const DrawList& a, const DrawList& b) {
    if (a.circles.size() != b.circles.size()) return false;
    // Positions and radii are not compared, just the number of circles and their colours in
    // drawing order.
    for (std::size_t i = 0; i < a.circles.size(); ++i) {
      if (!DrawList::sameColour(a.circles[i].colour, b.circles[i].colour)) return false;
    }
    return true;
  };
  setRow(editor::kRowFilterBypass, 0);
  probe.paintCardSwitch(freshCanvas(), 0);
  EXPECT_TRUE(same(drawn(), dotOf(editor::kTeal, true)));
  setRow(editor::kRowFilterBypass, 1);
  probe.paintCardSwitch(freshCanvas(), 0);
  EXPECT_TRUE(same(drawn(), dotOf(Color::mix(editor::kCard, editor::kTeal, 0.3f), false)));
  const dorv::ui::Rect& card = editor::kFilterCard;
  // The pointer goes to the dot's centre, the same offset as in dotOf. The bypass is still 1, so
  // what changes is the mix towards teal, from 0.3 to 0.5.
  editor->pointer(1, card.x + card.width - 21, card.y + 19, 0);
  probe.paintCardSwitch(freshCanvas(), 0);
  EXPECT_TRUE(same(drawn(), dotOf(Color::mix(editor::kCard, editor::kTeal, 0.5f), false)));
}

TEST_F(DialPaintFixture, TheDraggedPeakShowsItsBandwidthOnlyOverTheSpectrum) {
  const Color colour = editor::withAlpha(editor::kPeakColor[1], 0.7f);
  const auto marks = [&] {
    probe.paintPeakMarker(freshCanvas());
    int n = 0;
    for (const auto& s : drawn().segments) n += DrawList::sameColour(s.colour, colour) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(marks(), 0);  // no peak under the pointer
  probe.peakDrag() = 1;
  editor::setRobotDisplay(false);
  // The three marks share the colour of peak 1; the first segment drawn is the bandwidth line
  // checked below.
  ASSERT_EQ(marks(), 3);
  // The line spans the peak's centre on the log axis, level at its ends.
  const DrawList marked = drawn();
  const auto& line = marked.segments[0];
  EXPECT_EQ(line.from.y, line.to.y);
  const editor::DisplayResponse response = editor->displayResponse();
  const float centre = editor::displayXForHz(editor::formantPeakHz(response, 1));
  EXPECT_LT(line.from.x, centre);
  EXPECT_GT(line.to.x, centre);
  // A tile drag hides the marks even though the peak drag is still set; so does the robot display
  // once the tile drag has ended.
  probe.tileDragSource() = 0;
  EXPECT_EQ(marks(), 0);
  probe.tileDragSource() = -1;
  editor::setRobotDisplay(true);
  EXPECT_EQ(marks(), 0);
}

}  // namespace
