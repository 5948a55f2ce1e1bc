// The Formant card: the ring of vowels and its thumb, what the mouth's screen shows, the LED
// mouth, the vowel bars, the bubbles' colours, the bypass veil and the grille.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "dorv/ui/canvas/CanvasShape.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/display/LedFace.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPainters.h"
#include "editor/paint/PaintFixture.h"

namespace {

using dorv::ui::Color;
using dorv::ui::Point;
using plimbtest::DrawList;

// Alpha is left out, so a colour is recognised even where the painter fades it.
bool sameRgb(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f;
}

struct FormantPaintFixture : plimbtest::PaintFixture {
  void setRow(int row, double value) { probe.paintedValues()[std::size_t(row)] = value; }
  int shapesOfKind(int kind) const {
    return int(std::count_if(canvas.shapes().begin(), canvas.shapes().end(),
                             [&](const auto& s) { return int(s.placement.z) == kind; }));
  }
  // The pointer leads into the canvas's own shapes, so it must not be used after the canvas is
  // painted again. It is null when no shape of the kind was drawn.
  const dorv::ui::Shape* firstOfKind(int kind) const {
    for (const auto& s : canvas.shapes()) {
      if (int(s.placement.z) == kind) return &s;
    }
    return nullptr;
  }
  int segmentsOf(const DrawList& list, const Color& colour, float width) const {
    int n = 0;
    for (const auto& s : list.segments) {
      n += DrawList::sameColour(s.colour, colour) && std::abs(s.width - width) < 1e-4f ? 1 : 0;
    }
    return n;
  }
};

TEST_F(FormantPaintFixture, TheRingLightsTheNearestVowelAndItsThumbShowsTheDialsOwnValue) {
  // The expected angles and radii below are plain numbers, so these checks stop the test early if
  // the ring's layout has been changed.
  ASSERT_EQ(editor::kRingCenter.x, 353.0f);
  ASSERT_EQ(editor::kRingCenter.y, 325.0f);
  ASSERT_EQ(editor::kRingInner + 1, 62.5f);
  const Color sector = editor::withAlpha(editor::kViolet, 0.22f);
  // The thumb's angle is 300 - 240 x vowel, so 0.6 gives 156. The sector belongs to the nearest of
  // five vowels 0.25 apart: 0.6 goes to 0.5, at 180 degrees, and its 60 degree sector starts at
  // 150. Values outside 0 to 1 are held at the ends, and NaN is drawn as 0.
  const struct {
    double vowel;
    float sectorStart, thumbAngle;
  } cases[] = {{0.6, 150, 156}, {-0.5, 270, 300}, {1.5, 30, 60}, {std::nan(""), 270, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vowel);
    setRow(editor::kRowVowel, c.vowel);
    probe.paintFormantCentre(freshCanvas());
    const DrawList list = drawn();
    int sectors = 0;
    for (const auto& a : list.arcs) {
      if (!DrawList::sameColour(a.colour, sector)) continue;
      ++sectors;
      EXPECT_NEAR(a.start, c.sectorStart, 1e-3f);
      EXPECT_NEAR(a.sweep, 60, 1e-3f);
    }
    EXPECT_EQ(sectors, 1);
    const Point thumb = editor::cardPointAt(editor::kRingCenter, 62.5f, c.thumbAngle);
    int thumbs = 0;
    for (const auto& circle : list.circles) {
      // Radius and colour are both needed to tell the thumb from the other circles painted in the
      // card's centre.
      if (circle.radius != editor::kRingThumbRadius ||
          !DrawList::sameColour(circle.colour, editor::kDisc)) {
        continue;
      }
      ++thumbs;
      EXPECT_NEAR(circle.centre.x, thumb.x, 1e-3f);
      EXPECT_NEAR(circle.centre.y, thumb.y, 1e-3f);
    }
    EXPECT_EQ(thumbs, 1);
  }
}

using FormantLetterFixture = plimbtest::EditorFixture;

TEST_F(FormantLetterFixture, TheNearestVowelsLetterIsLit) {
  // As the fonts come before the editor, it cannot be the one PaintFixture makes in its
  // constructor.
  plimbtest::useBuiltInEditorFonts();
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  probe.paintedValues()[std::size_t(editor::kRowVowel)] = 0.6;
  dorv::ui::Canvas canvas;
  canvas.begin(editor::kCanvasWidth, editor::kCanvasHeight);
  // The LED mouth is made of dots and adds no text, so the ring's letters are the only glyphs and
  // can be indexed by vowel.
  editor::setLedMouth(true);
  probe.paintFormantCentre(canvas);
  // The five letters, one glyph each, in the order A, E, I, O, U.
  const auto& quads = canvas.glyphQuads();
  ASSERT_EQ(quads.size(), 5u);
  for (std::size_t j = 0; j < 5; ++j) {
    SCOPED_TRACE(j);
    const Color expected = j == 2 ? editor::kVioletLight : editor::kDimText;
    EXPECT_TRUE(DrawList::sameColour(quads[j].fill, expected));
  }
}

TEST_F(FormantPaintFixture, TheMouthFollowsTheModulatedVowelWhileTheThumbStays) {
  setRow(editor::kRowVowel, 0.5);
  // The dial is at 0.5 and a depth of 0.2 with the LFO at its peak of 1 adds 0.2, so the mouth is
  // at 0.7. The index 4 is the vowel's in each of the calls here.
  setRow(editor::lfoDepthRow(4), 0.2);
  probe.smoothedLfo() = 1;
  probe.paintFormantCentre(freshCanvas());
  EXPECT_NEAR(editor->mouthVowelPosition(), 0.7f, 1e-5f);
  EXPECT_EQ(editor->mouthVowelPosition(), probe.modulatedPosition(4));
  // The thumb is expected at the unmodulated 0.5. If it were drawn at the modulated value, the
  // position check below would find no circle.
  const Point thumb = editor::thumbPosition(4, 0.5f);
  EXPECT_EQ(drawn().circlesOf(editor::kDisc) >= 1, true);
  bool found = false;
  for (const auto& c : drawn().circles) {
    found = found || (c.radius == editor::kRingThumbRadius && c.centre.x == thumb.x &&
                      c.centre.y == thumb.y);
  }
  EXPECT_TRUE(found);
}

// The LED mouth comes first, even when the 3D model is ready. Then comes the model, then an empty
// glowing screen while models are compiling, and the flat lips only when there is neither a model
// nor one on its way.
TEST_F(FormantPaintFixture, TheScreenShowsTheFirstContentThatApplies) {
  const Color unlit = Color::mix(editor::kScreenBack, Color{1, 1, 1, 1}, 0.049f);
  const Color flatLips = Color::mix(editor::kScreenBack, editor::kViolet, 0.35f);
  // The breath's level and phase are fixed so that there are bubbles to count. With the LED mouth
  // none may appear, although the level is the same.
  probe.breathLevelValue() = 1;
  probe.breathPhaseValue() = 2.5;
  // The first four flags set up the frame and the rest say what it must contain.
  struct Case {
    const char* name;
    bool led, mouthReady, pending, breath;
    bool ledDots, glow, preview, flat;
    int images;
  };
  const Case cases[] = {
      {"LED mouth", true, true, false, false, true, false, false, false, 0},
      {"3D mouth", false, true, false, false, false, true, true, false, 0},
      {"models compiling", false, false, true, false, false, true, false, false, 0},
      {"no models", false, false, false, false, false, true, false, true, 0},
      {"breath on", false, true, false, true, false, true, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor::setLedMouth(c.led);
    editor->setMouthModelReady(c.mouthReady);
    editor->setModelsPending(c.pending);
    probe.reveal() = 1;
    // The breath's picture depends on the effects being ready as well as on the breath being on,
    // so one flag of the case drives both.
    probe.effectsReadyFlag() = c.breath;
    probe.breathState().on = c.breath;
    probe.paintFormantCentre(freshCanvas());
    const DrawList list = drawn();
    EXPECT_EQ(list.circlesOf(unlit) > 0, c.ledDots);
    int glows = 0, bubbles = 0;
    for (const auto& b : list.boxes) {
      // The glow has no colour of its own to look for. It is recognised as the box with a radial
      // gradient of 8 stops, and the bubbles as circles with a radial gradient.
      glows += b.paintKind == dorv::ui::Paint::kRadial && b.stopCount == 8;
    }
    for (const auto& b : list.circles) bubbles += b.paintKind == dorv::ui::Paint::kRadial;
    EXPECT_EQ(glows == 1, c.glow);
    EXPECT_EQ(bubbles > 0, c.glow);
    EXPECT_EQ(shapesOfKind(dorv::ui::Shape::kPreview), c.preview ? 1 : 0);
    if (c.preview) {
      const auto* preview = firstOfKind(dorv::ui::Shape::kPreview);
      EXPECT_EQ(preview->uv.x, 0.0f);
      EXPECT_EQ(preview->uv.y, 0.0f);
      EXPECT_NEAR(preview->uv.z, 0.5f, 1e-6f);
      EXPECT_NEAR(preview->uv.w, 0.173913f, 1e-6f);
    }
    EXPECT_EQ(segmentsOf(list, flatLips, 1.6f) > 0, c.flat);
    EXPECT_EQ(shapesOfKind(dorv::ui::Shape::kAtlasQuad), c.images);
  }
}

TEST_F(FormantPaintFixture, TheLedMouthLightsItsTongueOnlyForOpenVowels) {
  const Color unlit = Color::mix(editor::kScreenBack, Color{1, 1, 1, 1}, 0.049f);
  // The cells whose centre lies within the usable radius.
  const editor::LedFaceGeometry& face = editor::ledFaceGeometry(editor::kDisplay);
  // The dot's radius and 2 px of clearance are taken off the bars' inner radius, so a dot whose
  // centre is just within the limit still stays clear of the bars.
  const float usable = editor::kVowelBarInner - 2 - face.dotRadius;
  // n is the largest index whose cell centre, at (n + 0.5) cells, is still within the radius along
  // an axis. Running from -n - 1 to n is symmetric, as those two centres are at -(n + 0.5) and n +
  // 0.5.
  const int n = int(std::floor(usable / face.cell - 0.5f));
  std::size_t cells = 0;
  for (int j = -n - 1; j <= n; ++j) {
    for (int i = -n - 1; i <= n; ++i) {
      cells += std::hypot((float(i) + 0.5f) * face.cell, (float(j) + 0.5f) * face.cell) <= usable;
    }
  }
  ASSERT_EQ(cells, 368u);
  const Color tongue = Color::fromHex(0xFF70B6, 1);
  for (const auto& [vowel, hasTongue] :
       {std::pair{0.0f, true}, {0.25f, true}, {0.5f, false}, {0.75f, true}, {1.0f, false}}) {
    SCOPED_TRACE(vowel);
    probe.paintLedMouth(freshCanvas(), vowel);
    const DrawList list = drawn();
    // The unlit grid is complete for each vowel, since the lit dots are drawn on top of it and do
    // not take the place of its cells.
    EXPECT_EQ(list.circlesOf(unlit), cells);
    int tongues = 0, lips = 0;
    for (const auto& c : list.circles) {
      tongues += sameRgb(c.colour, tongue);
      lips += sameRgb(c.colour, editor::kVioletLight);
    }
    EXPECT_EQ(tongues > 0, hasTongue);
    EXPECT_GT(lips, 0);
  }
}

TEST_F(FormantPaintFixture, TheVowelBarsLightRoundTheVowel) {
  editor::paintVowelBars(freshCanvas(), 0.5f);
  const DrawList list = drawn();
  const float w = editor::kVowelBarWidth;
  // The four kinds add up to 1 + 4 + 6 + 50 = 61 bars, so each bar has exactly one of the colours.
  EXPECT_EQ(segmentsOf(list, editor::kVowelBarBright, w), 1);
  EXPECT_EQ(segmentsOf(list, editor::kVowelBarLit, w), 4);
  EXPECT_EQ(segmentsOf(list, editor::kVowelBarNear, w), 6);
  EXPECT_EQ(segmentsOf(list, editor::kVowelBarOff, w), 50);
  int glows = 0;
  // A glow is a second segment 2 px wider than its bar. The 5 glows match the 1 bright and 4 lit
  // bars; the near ones get none.
  for (const auto& s : list.segments) glows += std::abs(s.width - (w + 2)) < 1e-4f;
  EXPECT_EQ(glows, 5);
}

TEST_F(FormantPaintFixture, BubblesTakeTheColoursOfTheThemeInForce) {
  probe.breathLevelValue() = 1;
  probe.breathPhaseValue() = 4.25;
  for (const int theme : {0, 1}) {
    SCOPED_TRACE(theme);
    editor::applyTheme(theme);
    probe.paintBubbles(freshCanvas());
    int cores = 0;
    for (const auto& c : drawn().circles) {
      // Each bubble also has circles with a gradient. Only the solid ones are cores, and only
      // those carry the colours checked here.
      if (c.paintKind != dorv::ui::Paint::kSolid) continue;
      ++cores;
      // The named colours are read after applyTheme, so the bubbles are compared with the theme
      // just applied. Alpha is ignored because the cores may be partly transparent.
      EXPECT_TRUE(sameRgb(c.colour, editor::kVioletLight) ||
                  sameRgb(c.colour, editor::kPinkLight) || sameRgb(c.colour, editor::kTitle));
    }
    EXPECT_GT(cores, 0);
  }
}

TEST_F(FormantPaintFixture, TheVeilLeavesTheNameAndTheSwitchDotClear) {
  const dorv::ui::Rect& card = editor::kFormantCard;
  const Point c = editor::kRingCenter;
  setRow(editor::kRowFormantBypass, 0);
  probe.paintFormantVeil(freshCanvas());
  // With the bypass off the veil adds no shape at all, not even a transparent one.
  EXPECT_EQ(drawn().total, 0u);
  setRow(editor::kRowFormantBypass, 1);
  probe.paintFormantVeil(freshCanvas());
  const DrawList list = drawn();
  const float radius = editor::kRingCenterY - editor::kCardHeader + 16;
  // The box takes over below the ring: 325 + 81.5 + 4 = 410.5, where 81.5 is the ring's outer
  // radius.
  const float b = c.y + editor::kRingOuter + 4;
  ASSERT_EQ(radius, 132.0f);
  ASSERT_EQ(b, 410.5f);
  ASSERT_EQ(list.circles.size(), 1u);
  EXPECT_EQ(list.circles[0].radius, radius);
  ASSERT_EQ(list.boxes.size(), 1u);
  EXPECT_EQ(list.boxes[0].rect.y, b);
  // The name box (48 px wide without the font) and the switch dot lie outside the circle.
  const float hs = editor::kHeaderText.size;
  const dorv::ui::Rect name{card.x + 14, card.y + editor::kCardHeader - 0.35f * hs, 48, 0.7f * hs};
  // This is the distance from a point to a rectangle: on each axis it is zero between the two
  // edges and otherwise the gap to the nearer one. The hypotenuse of the two then gives the
  // nearest point of the name box.
  const float dx = std::max({name.x - c.x, 0.0f, c.x - (name.x + name.width)});
  const float dy = std::max({name.y - c.y, 0.0f, c.y - (name.y + name.height)});
  EXPECT_GT(std::hypot(dx, dy), radius);
  const Point dot{card.x + card.width - 21, card.y + 19};
  // The switch dot has a radius of 6, which is taken off so that its nearest edge and not its
  // centre is compared with the veil.
  EXPECT_GT(std::hypot(dot.x - c.x, dot.y - c.y) - 6, radius);
}

TEST_F(FormantPaintFixture, TheGrilleKeepsAwayFromTheRingTheNameAndTheSwitchDot) {
  const dorv::ui::Rect& card = editor::kFormantCard;
  const Point c = editor::kRingCenter;
  probe.paintFormantGrille(freshCanvas());
  const float hs = editor::kHeaderText.size;
  const dorv::ui::Rect name{card.x + 14, card.y + editor::kCardHeader - 0.35f * hs, 48, 0.7f * hs};
  const Point dot{card.x + card.width - 21, card.y + 19};
  int holes = 0;
  for (const auto& h : drawn().circles) {
    // The holes are picked out by colour alone, whatever their alpha. Other circles the painter
    // draws are passed over.
    if (!sameRgb(h.colour, editor::kWellBack)) continue;
    ++holes;
    EXPECT_GE(std::hypot(h.centre.x - c.x, h.centre.y - c.y), 128);
    const float dx = std::max({name.x - h.centre.x, 0.0f, h.centre.x - (name.x + name.width)});
    const float dy = std::max({name.y - h.centre.y, 0.0f, h.centre.y - (name.y + name.height)});
    // The hole's own radius is added, so at least 1.5 px must remain between its edge and the name
    // box. The next check asks the same of the switch dot, with the dot's radius of 6 taken off.
    EXPECT_LE(h.radius + 1.5f, std::hypot(dx, dy));
    EXPECT_LE(h.radius + 1.5f, std::hypot(h.centre.x - dot.x, h.centre.y - dot.y) - 6);
  }
  // The limits are checked only for holes that were found, so at least one is required for them to
  // have been tested at all.
  EXPECT_GT(holes, 0);
}

}  // namespace
