// The display: the face or the analyser in its screen, the robot face, spectrum bars, sonogram
// floor, response curve and formant handles, read back from the canvas; and a steady frame of it
// allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "dorv/ui/canvas/CanvasShape.h"
#include "editor/display/DisplayFlags.h"
#include "editor/display/LedFace.h"
#include "editor/input/ParamRows.h"
#include "editor/display/Response.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/PaintFixture.h"
#include "support/AudioThreadWatch.h"

namespace {

using dorv::ui::Color;
using dorv::ui::Rect;
using plimbtest::DrawList;
using DisplayPaintFixture = plimbtest::PaintFixture;

// Circles of this colour's red, green and blue, whatever their alpha.
std::size_t displayCirclesOfRgb(const DrawList& drawn, std::uint32_t rgb) {
  const Color c = Color::fromHex(rgb, 1);
  std::size_t n = 0;
  for (const auto& circle : drawn.circles) {
    // The circle's own alpha is replaced by 1, the alpha c was built with, so sameColour can
    // differ only in red, green and blue.
    n += DrawList::sameColour({circle.colour.r, circle.colour.g, circle.colour.b, 1}, c) ? 1 : 0;
  }
  return n;
}

// Columns and sparkles are switched off first, so the two frames differ only in the eyes. The
// unlit dots must number 3404 in both, which shows that lit dots are painted over the grid and do
// not replace its cells.
TEST_F(DisplayPaintFixture, TheRobotFaceDrawsEveryDotAndTheOpenEyes) {
  probe.outputBands().fill(-78.0f);  // silence: no columns
  probe.eyeFade() = 1;
  probe.expression() = 1;   // eyes open: the editor's own tick may have caught a blink
  probe.sparkleFade() = 0;  // a sparkle at its peak would count as an eye dot
  probe.paintRobotFace(freshCanvas());
  const DrawList open = drawn();
  // An unlit dot is the screen's colour mixed with 4.9 % white. The same expression picks out the
  // grid in the other tests, so a change to the dot's tint has to be made in each of them.
  const Color dot = Color::mix(editor::kScreenBack, Color::fromHex(0xFFFFFF, 1), 0.049f);
  EXPECT_EQ(open.circlesOf(dot), 3404u);
  for (const auto& c : open.circles) EXPECT_NEAR(c.radius, 0.372093f * 100 / 23, 1e-4f);
  EXPECT_EQ(open.circlesOf(Color::fromHex(0xF4E0FC, 1)), 342u);

  probe.eyeFade() = 0;
  probe.paintRobotFace(freshCanvas());
  const DrawList closed = drawn();
  // The eyes are counted as a difference because anything else of this colour appears in both
  // frames and cancels out. Alpha is ignored here, so eyes that were merely fainter in the second
  // frame would still be counted and the difference would fall short of 342.
  EXPECT_EQ(displayCirclesOfRgb(open, 0xF4E0FC) - displayCirclesOfRgb(closed, 0xF4E0FC), 342u);
  EXPECT_EQ(closed.circlesOf(dot), 3404u);
}

TEST_F(DisplayPaintFixture, TheFaceShowsTheEyesOfItsExpression) {
  probe.outputBands().fill(-78.0f);
  probe.sparkleFade() = 0;
  // The expression is a float but selects a whole picture: 1.0, 2.6 and 7.0 each have their own
  // eyes, while 3.3 falls back to the 48 dots that 7.0 also gives.
  const struct {
    float expression;
    std::size_t eyes;
  } cases[] = {{1.0f, 342}, {2.6f, 132}, {7.0f, 48}, {3.3f, 48}};
  for (const auto& c : cases) {
    probe.expression() = c.expression;  // 3.3 matches none: the closed eyes
    // A fade of one half has to turn up as the alpha of the eye dots. Matching colour and alpha
    // together therefore checks the fade as well as the number of dots.
    probe.eyeFade() = 0.5f;
    probe.paintRobotFace(freshCanvas());
    EXPECT_EQ(drawn().circlesOf(Color::fromHex(0xF4E0FC, 0.5f)), c.eyes) << c.expression;
  }
}

TEST_F(DisplayPaintFixture, TheColumnsGrowUpAndDownFromTheCentreRow) {
  probe.outputBands().fill(0.0f);  // every column at its full 12 rows
  // Eyes and sparkles would add circles of their own and upset the exact total below, so both are
  // faded out.
  probe.eyeFade() = 0;
  probe.sparkleFade() = 0;
  probe.paintRobotFace(freshCanvas());
  const DrawList drawn = this->drawn();
  const editor::LedFaceGeometry& face = editor::ledFaceGeometry(editor::kDisplay);
  // 3404 dots, then per column group of 2: 23 rows (the centre once), the two outermost tips.
  EXPECT_EQ(drawn.circles.size(), 3404u + 32u * 2u * 23u);
  // The position 0.5 / 32 is the middle of the first of the 32 bands, about 0.0156 of the way
  // along the ramp. Only that band's two columns should match these colours.
  const Color tip = editor::spectrumRampColour(editor::kSpectrumOutput, 0.5f / 32, 30, 1);
  const Color body = editor::spectrumRampColour(editor::kSpectrumOutput, 0.5f / 32, 12, 1);
  // Two columns with a tip at either end give 4 circles. Each column has 23 rows, so 23 - 2 = 21
  // are left for the body, 42 in both columns.
  EXPECT_EQ(drawn.circlesOf(tip), 4u);
  EXPECT_EQ(drawn.circlesOf(body), 2u * 21u);
  // The limits start far outside the panel, so the first tip found replaces both. If no tip
  // matched, they would stay there and the comparisons with the rows below would fail.
  float top = 1e9f, bottom = -1e9f;
  for (const auto& c : drawn.circles) {
    if (!DrawList::sameColour(c.colour, tip)) continue;
    top = std::min(top, c.centre.y);
    bottom = std::max(bottom, c.centre.y);
  }
  // Canvas y grows downwards while the row index grows upwards, so the lowest tip is at centreRow
  // - 11. A full column of 12 rows counts the centre row, which is why it reaches 11 rows away and
  // not 12.
  EXPECT_EQ(bottom, face.rowY[std::size_t(face.centreRow - 11)]);
  EXPECT_EQ(top, face.rowY[std::size_t(face.centreRow + 11)]);
}

// The expected number of circles is worked out from the face's own sparkle list and the time it
// was painted at, since each sparkle has its own period and phase.
TEST_F(DisplayPaintFixture, SparklesBreatheAndBigOnesLightTheirNeighbours) {
  probe.outputBands().fill(-78.0f);
  probe.eyeFade() = 0;
  probe.sparkleFade() = 1;
  probe.paintRobotFace(freshCanvas());
  const DrawList drawn = this->drawn();
  const editor::LedFaceGeometry& face = editor::ledFaceGeometry(editor::kDisplay);
  // With no eyes and no columns, whatever goes beyond the 3404 grid dots is a sparkle or a
  // neighbour lit by one.
  const std::size_t sparkles = drawn.circles.size() - 3404;
  std::size_t lit = 0;
  for (const auto& s : face.sparkles) {
    const double wave =
        0.5 + 0.5 * std::sin(2 * 3.141592653589793 * (probe.faceTime() / s.period + s.phase));
    // The brightness runs from 0.16 to 1. Cubing the wave keeps a sparkle dim for most of its
    // period: b passes 0.55 only once wave is above about 0.774, as 0.84 x 0.774 cubed is about
    // 0.39.
    const float b = float(0.16 + 0.84 * wave * wave * wave);
    // A sparkle is one circle however dim it is. A big one above 0.55 also lights four neighbours,
    // so it counts as 5.
    lit += 1 + (s.big && b > 0.55f ? 4 : 0);
  }
  EXPECT_EQ(sparkles, lit);
  EXPECT_GE(sparkles, face.sparkles.size());
}

TEST_F(DisplayPaintFixture, BarsStandOnTheDisplayAndGetCapsOnlyOverTheSonogram) {
  // Heights of 90 px at 0 dB and 45 px at -39 dB lie on a line that reaches zero at -78 dB, the
  // level the other tests use for silence.
  probe.inputBands().fill(0.0f);
  probe.outputBands().fill(-39.0f);
  probe.outputBands()[3] = -78.5f;  // under 1 px: skipped
  probe.paintSpectrumBars(freshCanvas());
  DrawList drawn = this->drawn();
  // The 32 input bars come first, then the output bars without band 3. Box 32 is therefore the
  // first output bar, and the count has to be right before the boxes are indexed.
  ASSERT_EQ(drawn.boxes.size(), 32u + 31u);
  EXPECT_FLOAT_EQ(drawn.boxes[0].rect.height, 90.0f);
  EXPECT_FLOAT_EQ(drawn.boxes[0].rect.bottom(), editor::kDisplay.bottom());
  EXPECT_FLOAT_EQ(drawn.boxes[0].rect.width, editor::kDisplay.width / 32);
  EXPECT_FLOAT_EQ(drawn.boxes[32].rect.height, 45.0f);
  EXPECT_NEAR(drawn.boxes[32].colour.a, 0.7f, 1e-6f);

  // The caps need both the effects to be ready and the sonogram to be on. The bars are painted
  // once before either is set here, to show the frame without caps.
  editor->setEffectsReady(true);
  probe.sonogramRing().on = true;
  probe.paintSpectrumBars(freshCanvas());
  drawn = this->drawn();
  // The 31 extra boxes are one cap for each output bar that was drawn. The input bars get none,
  // and neither does the skipped band 3.
  ASSERT_EQ(drawn.boxes.size(), 32u + 31u + 31u);
  const auto& cap = drawn.boxes.back();
  EXPECT_EQ(cap.rect.height, 2.0f);
  // The cap's upper edge is the top of its 45 px bar, so its 2 px lie over the bar and do not add
  // to its height.
  EXPECT_FLOAT_EQ(cap.rect.y, editor::kDisplay.bottom() - 45.0f);
  EXPECT_NEAR(cap.colour.a, 0.9f, 1e-6f);
}

TEST_F(DisplayPaintFixture, TheSonogramFloorHasItsPictureAndASecondsGrid) {
  probe.sonogramRing().rowCounter = 3;
  probe.sonogramRing().rowFraction = 0;
  probe.paintSonogramFloor(freshCanvas());
  const DrawList drawn = this->drawn();
  // A shape carries its kind in placement.z as a float, hence the cast before it is compared with
  // the kind's constant.
  std::size_t pictures = 0;
  for (const auto& s : canvas.shapes())
    pictures += int(s.placement.z) == dorv::ui::Shape::kAtlasQuad;
  EXPECT_EQ(pictures, 1u);
  ASSERT_EQ(drawn.segments.size(), 3u + 5u);  // 100 Hz, 1 kHz, 10 kHz; rows 0, 60, .. 240
  // The frequency lines are drawn before the rows, so segments 0 to 2 are the verticals and 3 to 7
  // the rows.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(drawn.segments[std::size_t(i)].roundCaps);
    EXPECT_NEAR(drawn.segments[std::size_t(i)].colour.a, 0.07f, 1e-6f);
    EXPECT_EQ(drawn.segments[std::size_t(i)].to.y, editor::kDisplay.y);
  }
  // 1 kHz on the log axis from 20 Hz to 20 kHz: ln 50 / ln 1000 of the way across.
  EXPECT_NEAR(drawn.segments[1].from.x,
              editor::kDisplay.x + editor::kDisplay.width * std::log(50.0f) / std::log(1000.0f),
              1e-3f);
  EXPECT_EQ(drawn.segments[3].from.y, editor::kDisplay.bottom());
  EXPECT_NEAR(drawn.segments[3].colour.a, 0.14f, 1e-6f);
  // Segment 3 + n is the line at row 60n, so this compares row 240 with row 60: the farther a line
  // is from the bottom, the fainter it is.
  EXPECT_LT(drawn.segments[7].colour.a, drawn.segments[4].colour.a);
}

// The curve's segments (width 2, round caps) and the fill's strips (no caps) down to the bottom.
struct DisplayCurve {
  // Both lists keep the drawing order, so entry i of each belongs to the same pair of neighbouring
  // points on the curve.
  std::vector<plimbtest::DrawnSegment> curve, fill;
};

DisplayCurve displayCurveOf(const DrawList& drawn) {
  DisplayCurve out;
  for (const auto& s : drawn.segments) {
    // Colour alone does not decide: width and caps have to fit too, and a segment that passes
    // neither test is dropped. A change to the curve's stroke style would therefore leave these
    // lists empty.
    if (DrawList::sameColour(s.colour, editor::kCurve) && s.width == 2 && s.roundCaps) {
      out.curve.push_back(s);
    } else if (DrawList::sameColour(s.colour, editor::kCurveFill) && !s.roundCaps) {
      out.fill.push_back(s);
    }
  }
  return out;
}

TEST_F(DisplayPaintFixture, TheCurveEndsBelowHalfTheSampleRate) {
  // 20 x 1000^(i / 479) up to half the rate: all 480 at 48 and 44.1 kHz; at 32 kHz up to
  // i = 463 (16 kHz); a rate not given yet draws at 48 kHz.
  const struct {
    double rate;
    std::size_t points;
  } cases[] = {{48000, 480}, {44100, 480}, {32000, 464},
               {std::numeric_limits<double>::quiet_NaN(), 480}, {0, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    // The rate is set on the controller before each paint. At 32 kHz the limit is 16 kHz: point
    // 463 is at about 15.88 kHz and still drawn, point 464 would be at about 16.11 kHz.
    controller.rate = c.rate;
    probe.paintSpectrum(freshCanvas());
    const DisplayCurve drawn = displayCurveOf(this->drawn());
    // n points are joined by n - 1 segments. The sizes are asserted because the code below takes
    // the first and last entries and walks both lists with one index.
    ASSERT_EQ(drawn.curve.size(), c.points - 1);
    ASSERT_EQ(drawn.fill.size(), c.points - 1);
    EXPECT_FLOAT_EQ(drawn.curve.front().from.x, editor::kDisplay.x);
    const float end = drawn.curve.back().to.x;
    if (c.points == 480) {
      EXPECT_NEAR(end, editor::kDisplay.right(), 1e-3f);
    } else {
      // Points are evenly spaced on the logarithmic axis, so the last one at 32 kHz is 463 / 479,
      // about 96.7 %, of the way across and the curve stops visibly short of the edge.
      EXPECT_LT(end, editor::kDisplay.right() - 10);
    }
    // Each strip spans its pair of points and stands on the display's bottom.
    for (std::size_t i = 0; i < drawn.fill.size(); ++i) {
      const auto& strip = drawn.fill[i];
      const auto& piece = drawn.curve[i];
      // A strip is a single vertical segment whose stroke width is the horizontal distance between
      // its two points. That makes neighbouring strips meet edge to edge, with each top at the
      // mean height of its pair.
      EXPECT_NEAR(strip.width, piece.to.x - piece.from.x, 1e-4f);
      EXPECT_NEAR(strip.from.x, (piece.from.x + piece.to.x) / 2, 1e-4f);
      EXPECT_NEAR(strip.from.y, (piece.from.y + piece.to.y) / 2, 1e-4f);
      EXPECT_EQ(strip.to.y, editor::kDisplay.bottom());
    }
  }
}

TEST_F(DisplayPaintFixture, TheCurveFollowsTheResponseWithinItsBand) {
  // Filter Bypass on, Mix 1, no formants, no sub: flat at 0 dB.
  editor->setParameter(editor::kRowFilterBypass, 1);
  editor->setParameter(editor::kRowFormantBypass, 1);
  editor->setParameter(editor::kRowMix, 1);
  editor->setParameter(editor::kRowSub, 0);
  probe.paintSpectrum(freshCanvas());
  // The 0 dB line lies 24 of the scale's 60 dB below the top, which is 0.4 of the way from
  // kCurveTop to kCurveBottom.
  const float zeroDb = editor::kCurveTop + (editor::kCurveBottom - editor::kCurveTop) * 24 / 60;
  // The loop binds to a member of the returned DisplayCurve, which keeps the whole temporary alive
  // until the loop ends.
  for (const auto& piece : displayCurveOf(drawn()).curve) {
    EXPECT_NEAR(piece.from.y, zeroDb, 0.01f);
    EXPECT_NEAR(piece.to.y, zeroDb, 0.01f);
  }
}

// The handles' discs (radius 6) in drawing order, and the halos (radius 10).
std::vector<plimbtest::DrawnCircle> displayCirclesOfRadius(const DrawList& drawn, float radius) {
  std::vector<plimbtest::DrawnCircle> found;
  for (const auto& c : drawn.circles) {
    // Matches are kept in drawing order, which lets the callers take entry k as handle k.
    if (std::abs(c.radius - radius) < 1e-4f) found.push_back(c);
  }
  return found;
}

TEST_F(DisplayPaintFixture, HandlesFadeWhileTheFormantStageIsMixedOut) {
  // The handles do not fade gradually in these cases: alpha is 1 at a mix of 0.02 and 0.35 at
  // 0.01. Bypass gives 0.35 even with the mix at 0.5.
  const struct {
    double mix, bypass;
    float alpha;
  } cases[] = {{0.5, 0, 1.0f}, {0.02, 0, 1.0f}, {0.01, 0, 0.35f}, {0, 0, 0.35f}, {0.5, 1, 0.35f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mix << " bypass " << c.bypass);
    editor->setParameter(editor::kRowFormantMix, c.mix);
    editor->setParameter(editor::kRowFormantBypass, c.bypass);
    probe.paintSpectrum(freshCanvas());
    const DrawList drawn = this->drawn();
    const auto discs = displayCirclesOfRadius(drawn, 6);
    const auto centres = displayCirclesOfRadius(drawn, 3.8f);
    ASSERT_EQ(discs.size(), 3u);
    ASSERT_EQ(centres.size(), 3u);
    // The response is fetched after the parameters are set, so the handle points worked out from
    // it belong to the frame just painted.
    const editor::DisplayResponse response = editor->displayResponse();
    for (int k = 0; k < 3; ++k) {
      const auto& disc = discs[std::size_t(k)];
      Color expected = editor::kPeakColor[k];
      expected.a = c.alpha;
      EXPECT_TRUE(DrawList::sameColour(disc.colour, expected)) << k;
      const dorv::ui::Point at = editor::peakHandlePoint(response, k);
      EXPECT_EQ(disc.centre.x, at.x);
      EXPECT_EQ(disc.centre.y, at.y);
      // The screen's colour on top of it.
      EXPECT_GT(centres[std::size_t(k)].index, disc.index);
      EXPECT_TRUE(DrawList::sameColour(centres[std::size_t(k)].colour, editor::kScreenBack));
    }
    // No pointer has been sent and no handle is being dragged, so none of the handles may have a
    // halo, faded or not.
    EXPECT_TRUE(displayCirclesOfRadius(drawn, 10).empty());
  }
}

TEST_F(DisplayPaintFixture, OnlyTheHoveredOrDraggedHandleHasAHalo) {
  // The display flag is set by a free function and not through the editor, so the controls are
  // laid out again after it changes.
  editor::setRobotDisplay(false);
  editor->layoutControls();
  const editor::DisplayResponse response = editor->displayResponse();
  // Each call paints a new frame, so the halos found reflect the pointer and the drag as they are
  // at that moment.
  const auto haloOf = [&]() {
    probe.paintSpectrum(freshCanvas());
    return displayCirclesOfRadius(drawn(), 10);
  };
  EXPECT_TRUE(haloOf().empty());

  // Over handle 2 on the display.
  const dorv::ui::Point over = editor::peakHandlePoint(response, 2);
  editor->pointer(1, over.x, over.y, 0);
  auto halos = haloOf();
  ASSERT_EQ(halos.size(), 1u);
  Color faint = editor::kPeakColor[2];
  faint.a = 0.25f;
  EXPECT_TRUE(DrawList::sameColour(halos[0].colour, faint));
  EXPECT_EQ(halos[0].centre.x, over.x);

  // Dragging handle 0 wins over the pointer.
  probe.peakDrag() = 0;
  halos = haloOf();
  // The pointer is still over handle 2, so a single halo shows that the drag replaces the hover
  // and does not add to it.
  ASSERT_EQ(halos.size(), 1u);
  EXPECT_EQ(halos[0].centre.x, editor::peakHandlePoint(response, 0).x);
  // -1 means that no handle is dragged. Left at 0, it would keep a halo on handle 0 and the last
  // check could not pass.
  probe.peakDrag() = -1;

  // The pointer on the display but on no handle: none.
  editor->pointer(1, editor::kDisplay.x + 3, editor::kDisplay.y + 3, 0);
  EXPECT_TRUE(haloOf().empty());
}

// Shapes of the sonogram's picture.
std::size_t displayPictures(const dorv::ui::Canvas& canvas) {
  std::size_t n = 0;
  for (const auto& s : canvas.shapes()) n += int(s.placement.z) == dorv::ui::Shape::kAtlasQuad;
  return n;
}

// The face takes the whole screen whatever the other two flags say. In the analyser the curve is
// there in each case, while the sonogram's picture needs the effects ready and the sonogram on
// together.
TEST_F(DisplayPaintFixture, TheScreenShowsTheFaceOrTheAnalyser) {
  const Color dot = Color::mix(editor::kScreenBack, Color::fromHex(0xFFFFFF, 1), 0.049f);
  const struct {
    bool robot, effects, sonogram;
    std::size_t dots, pictures;
    bool curve;
  } cases[] = {
      {true, true, true, 3404, 0, false},
      {false, false, true, 0, 0, true},
      {false, true, false, 0, 0, true},
      {false, true, true, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.robot << c.effects << c.sonogram);
    editor::setRobotDisplay(c.robot);
    editor->setEffectsReady(c.effects);
    probe.sonogramRing().on = c.sonogram;
    probe.paintDisplay(freshCanvas());
    const DrawList drawn = this->drawn();
    EXPECT_EQ(drawn.circlesOf(dot), c.dots);
    EXPECT_EQ(displayPictures(canvas), c.pictures);
    EXPECT_EQ(displayCurveOf(drawn).curve.empty(), !c.curve);
    // The bezel's face comes first, the screen's glow strip along its bottom last.
    ASSERT_FALSE(drawn.boxes.empty());
    EXPECT_EQ(drawn.boxes.front().index, 0u);
    EXPECT_EQ(drawn.boxes.front().rect.x, editor::kBezel.x);
    EXPECT_EQ(drawn.boxes.front().rect.y, editor::kBezel.y);
  }
}

using DisplayHintFixture = plimbtest::EditorFixture;

TEST_F(DisplayHintFixture, TheHintLineNamesTheHandleUnderThePointer) {
  // The fonts are chosen before makeEditor is called. PaintFixture makes its editor in its
  // constructor, ahead of the test's body, so this test starts from EditorFixture and builds its
  // own.
  plimbtest::useBuiltInEditorFonts();
  const std::unique_ptr<editor::Editor> editor(makeEditor());
  editor::EditorProbe probe(*editor);
  // The inspector records each text with its rectangle, and the checks on the hint's wording and
  // position are made from those records.
  editor->setLayoutInspector(true);
  dorv::ui::Canvas canvas;
  const Color back = [] {
    Color c = editor::kScreenBack;
    c.a = 0.85f;
    return c;
  }();
  // The panel behind the hint is recognised by the screen's colour at an alpha of 0.85, so an
  // empty result means that no hint was painted.
  const auto backs = [&]() {
    std::vector<plimbtest::DrawnBox> found;
    for (const auto& box : DrawList(canvas).boxes) {
      if (DrawList::sameColour(box.colour, back)) found.push_back(box);
    }
    return found;
  };
  // The order matters: the display is chosen, the controls are laid out for it, and only then is
  // the pointer put on handle 1. Both displays get the same pointer position, so only the display
  // decides whether a hint appears.
  const auto paintWithPointerOnHandle = [&](bool robot) {
    editor::setRobotDisplay(robot);
    editor->layoutControls();
    const dorv::ui::Point at = editor::peakHandlePoint(editor->displayResponse(), 1);
    editor->pointer(1, at.x, at.y, 0);
    canvas.begin(editor::kCanvasWidth, editor::kCanvasHeight);
    probe.paintDisplay(canvas);
  };

  // The robot face hides the handles: no hint.
  paintWithPointerOnHandle(true);
  EXPECT_TRUE(backs().empty());
  EXPECT_TRUE(probe.inspectorRecords().empty());

  paintWithPointerOnHandle(false);
  const editor::Hint hint = editor->hintFor();
  ASSERT_FALSE(hint.title.empty());
  const auto records = probe.inspectorRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].second, "\"" + hint.title + "\"");
  EXPECT_EQ(records[1].second, "\"" + hint.detail + "\"");
  // The recorded title is 1 px wider than the room its text takes up, which is why 1 is subtracted
  // before the 10 px gap is added below.
  const Rect title = records[0].first, detail = records[1].first;
  const float x = editor::kDisplay.x + 12, y = editor::kDisplay.bottom() - 22;
  EXPECT_EQ(title.x, x);
  EXPECT_EQ(title.y, y);
  EXPECT_EQ(title.height, 15.0f);
  // The detail starts 10 px after the title and ends at the latest 12 px inside the display.
  EXPECT_FLOAT_EQ(detail.x, x + title.width - 1 + 10);
  EXPECT_LE(detail.right(), editor::kDisplay.right() - 12 + 1e-3f);
  const auto found = backs();
  ASSERT_EQ(found.size(), 1u);
  // The panel extends 6 px beyond the texts to the left and right and 2 px above and below. With
  // 15 px for the line, its height is 15 + 2 + 2 = 19.
  EXPECT_FLOAT_EQ(found[0].rect.x, x - 6);
  EXPECT_FLOAT_EQ(found[0].rect.y, y - 2);
  EXPECT_EQ(found[0].rect.height, 19.0f);
  EXPECT_FLOAT_EQ(found[0].rect.right(), detail.right() + 6);
  EXPECT_EQ(found[0].radii.topLeft, 6.0f);
}

using DisplayAllocationFixture = plimbtest::EditorFixture;

TEST_F(DisplayAllocationFixture, ASteadyDisplayFrameAllocatesNothing) {
  plimbtest::useBuiltInEditorFonts();
  const std::unique_ptr<editor::Editor> editor(makeEditor());
  editor::EditorProbe probe(*editor);
  dorv::ui::Canvas canvas;
  // The return type is written out because a plain lambda would return a copy of the canvas. The
  // painter would then fill the copy and not the one whose memory is being reused.
  const auto freshCanvas = [&]() -> dorv::ui::Canvas& {
    canvas.begin(editor::kCanvasWidth, editor::kCanvasHeight);
    return canvas;
  };
  ASSERT_TRUE(probe.editorFont().has_value());
  // Full columns, open eyes, sparkles and the sonogram are all switched on, so the measured frames
  // take in as much of the display's painting as possible.
  probe.outputBands().fill(0.0f);
  probe.inputBands().fill(-20.0f);
  probe.eyeFade() = 1;
  probe.sparkleFade() = 1;
  editor->setEffectsReady(true);
  probe.sonogramRing().on = true;
  for (const bool robot : {true, false}) {
    SCOPED_TRACE(robot);
    editor::setRobotDisplay(robot);
    editor->layoutControls();
    probe.paintDisplay(freshCanvas());  // the canvas and the face's geometry grow once
    // The watch is made after the first paint, so the buffers that grow there are not counted. The
    // face and the analyser are each warmed up, because they fill the canvas differently.
    plimbtest::AudioThreadWatch watch;
    for (int i = 0; i < 20; ++i) probe.paintDisplay(freshCanvas());
    EXPECT_EQ(watch.counts().allocations, 0u);
  }
}

}  // namespace
