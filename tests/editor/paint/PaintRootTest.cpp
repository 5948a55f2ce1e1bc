// The paint root: the panel placed in canvases of every size, the panel flip, what the root draws
// itself, the frame marks; and the helpers every painter shares: labels with their inspector
// records, and pixel snapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "dorv/ui/canvas/Affine.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/theme/EditorFonts.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/PaintFixture.h"

namespace {

using dorv::ui::Affine;
using dorv::ui::Color;
using dorv::ui::Rect;
using plimbtest::DrawList;
using RootPaintFixture = plimbtest::PaintFixture;

bool rootSameRect(const Rect& a, const Rect& b, float eps = 1e-4f) {
  return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps &&
         std::abs(a.width - b.width) <= eps && std::abs(a.height - b.height) <= eps;
}

bool rootScales(const Affine& t) {
  return std::abs(t.a - 1) > 1e-4f || std::abs(t.d - 1) > 1e-4f || t.b != 0 || t.c != 0;
}

// Shapes drawn under the panel flip (any transform that scales).
std::size_t rootFlippedShapes(const DrawList& drawn) {
  std::size_t n = 0;
  for (const auto& s : drawn.boxes) n += rootScales(s.transform);
  for (const auto& s : drawn.shadows) n += rootScales(s.transform);
  for (const auto& s : drawn.circles) n += rootScales(s.transform);
  for (const auto& s : drawn.segments) n += rootScales(s.transform);
  for (const auto& s : drawn.arcs) n += rootScales(s.transform);
  return n;
}

TEST_F(RootPaintFixture, ThePanelIsCentredInCanvasesOfEverySize) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const struct {
    float width, height;
    bool filled;
    float canvasWidth, canvasHeight, tx, ty;
  } cases[] = {
      {706, 830, false, 706, 830, 0, 0},
      {706.5f, 830.5f, false, 706.5f, 830.5f, 0.25f, 0.25f},
      {1000, 996, true, 1000, 996, 147, 83},
      {600, 700, false, 600, 700, -53, -65},
      {706, 1000, true, 706, 1000, 0, 85},
      // Not a size: painted as the panel alone.
      {kNaN, 830, false, 706, 830, 0, 0},
      {1000, kInf, false, 706, 830, 0, 0},
      {0, 830, false, 706, 830, 0, 0},
      {-1000, -996, false, 706, 830, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const DrawList drawn = paint(c.width, c.height);
    EXPECT_EQ(canvas.width(), c.canvasWidth);
    EXPECT_EQ(canvas.height(), c.canvasHeight);
    ASSERT_GE(drawn.boxes.size(), 2u);
    std::size_t next = 0;
    if (c.filled) {
      const auto& fill = drawn.boxes[0];
      EXPECT_EQ(fill.index, 0u);
      EXPECT_TRUE(fill.sharp);
      EXPECT_TRUE(rootSameRect(fill.rect, {0, 0, c.canvasWidth, c.canvasHeight}));
      EXPECT_TRUE(DrawList::sameColour(fill.colour, editor::kBackground));
      EXPECT_EQ(fill.transform.tx, 0.0f);
      next = 1;
    }
    // The panel's backdrop comes next, under the translation that every later shape shares.
    const auto& backdrop = drawn.boxes[next];
    EXPECT_EQ(backdrop.index, next);
    EXPECT_TRUE(backdrop.sharp);
    EXPECT_TRUE(rootSameRect(backdrop.rect, {0, 0, 706, 830}));
    for (std::size_t i = next; i < drawn.boxes.size(); ++i) {
      EXPECT_EQ(drawn.boxes[i].transform.tx, c.tx);
      EXPECT_EQ(drawn.boxes[i].transform.ty, c.ty);
    }
    for (const auto& circle : drawn.circles) {
      EXPECT_EQ(circle.transform.tx, c.tx);
      EXPECT_EQ(circle.transform.ty, c.ty);
    }
  }
}

TEST_F(RootPaintFixture, APaintMarksTheFrameDrawn) {
  probe.knobs()[3].shown = probe.knobs()[18].shown = true;
  probe.needsRedraw() = true;
  probe.modelsWerePending() = false;
  editor->setModelsPending(true);
  paint();
  for (const auto& knob : probe.knobs()) EXPECT_FALSE(knob.shown);
  EXPECT_FALSE(probe.needsRedraw());
  EXPECT_TRUE(probe.modelsWerePending());
  EXPECT_EQ(probe.drawnRevision(), probe.context().revision);
}

// The Formant card's shadows drawn by the root itself (under a pure translation).
std::size_t rootFormantShadows(const DrawList& drawn) {
  std::size_t n = 0;
  for (const auto& s : drawn.shadows) {
    n += !s.inset && !rootScales(s.transform) && s.box.x == editor::kFormantCard.x &&
         s.box.width == editor::kFormantCard.width;
  }
  return n;
}

std::vector<std::string> rootRecordTexts(const editor::EditorProbe& probe) {
  std::vector<std::string> texts;
  for (const auto& record : probe.inspectorRecords()) texts.push_back(record.second);
  return texts;
}

TEST_F(RootPaintFixture, ThePanelFlipTakesTheFormantCardsPlace) {
  editor->setLayoutInspector(true);
  // Closed: the root paints the Formant card's shadow, face and title; no flip.
  DrawList drawn = paint();
  EXPECT_EQ(rootFormantShadows(drawn), 2u);
  EXPECT_EQ(rootFlippedShapes(drawn), 0u);
  const std::vector<std::string> closedTitles = rootRecordTexts(probe);
  EXPECT_EQ(std::count(closedTitles.begin(), closedTitles.end(), "\"Formant\""), 1);

  // Fade 0.5: the card is edge-on, nothing of it or of a panel is drawn.
  probe.panelOpen() = true;
  probe.panelFade() = 0.5f;
  drawn = paint();
  EXPECT_EQ(rootFormantShadows(drawn), 0u);
  EXPECT_EQ(rootFlippedShapes(drawn), 0u);
  for (const auto& box : drawn.boxes) {
    // The inspector's outlines name the card's rectangle; nothing else is drawn there.
    if (!box.strokeOnly) EXPECT_FALSE(rootSameRect(box.rect, editor::kFormantCard));
  }
  const std::vector<std::string> titles = rootRecordTexts(probe);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "\"Formant\""), 0);
  for (const char* other : {"\"Filter\"", "\"Repeat\"", "\"Modulation\"", "\"Sequencer\"", "\"Output\""}) {
    EXPECT_EQ(std::count(titles.begin(), titles.end(), other), 1) << other;
  }

  // Fades 0.25 and 0.75: a = 0.15625 pi and 0.84375 pi, both scaled by (1 - 0.06 sin a, |cos a|)
  // = (0.972, 0.882) about the card's centre, shaded by 0.5 sin a.
  const Rect& card = editor::kFormantCard;
  const float cx = card.x + card.width / 2, cy = card.y + card.height / 2;
  for (const float fade : {0.25f, 0.75f}) {
    SCOPED_TRACE(fade);
    probe.panelFade() = fade;
    drawn = paint();
    EXPECT_EQ(rootFormantShadows(drawn), 0u);
    std::size_t flipped = 0;
    for (const auto& shadow : drawn.shadows) {
      // The card's own shadows (the face's wells cast theirs too).
      if (shadow.inset || !rootScales(shadow.transform) || shadow.box.x != card.x ||
          shadow.box.width != card.width) {
        continue;
      }
      ++flipped;
      EXPECT_NEAR(shadow.transform.a, 0.972f, 5e-4f);
      EXPECT_NEAR(shadow.transform.d, 0.882f, 5e-4f);
      // The card's centre stays where it is.
      EXPECT_NEAR(shadow.transform.a * cx + shadow.transform.tx, cx, 1e-3f);
      EXPECT_NEAR(shadow.transform.d * cy + shadow.transform.ty, cy, 1e-3f);
    }
    EXPECT_EQ(flipped, 2u);
    // The shade: the card's rectangle under the flip's scale, the last such box.
    Color expected = editor::kCardShadow;
    expected.a = 0.5f * std::sin(0.15625f * std::numbers::pi_v<float>);
    const auto shade = std::find_if(drawn.boxes.rbegin(), drawn.boxes.rend(), [&](const auto& box) {
      return rootScales(box.transform) && rootSameRect(box.rect, card);
    });
    ASSERT_NE(shade, drawn.boxes.rend());
    EXPECT_TRUE(DrawList::sameColour(shade->colour, expected, 1e-4f));
  }
}

TEST_F(RootPaintFixture, TheFlipShowsTheCardThenAboutOrTheAskPanel) {
  constexpr float kPi = std::numbers::pi_v<float>;
  using Face = editor::EditorProbe::PanelFace;
  const struct {
    float angle;
    bool ask;
    int askStatus;
    Face face;
  } cases[] = {
      {0.15625f * kPi, true, 2, Face::FormantCard},
      {0.84375f * kPi, false, 2, Face::About},
      {0.84375f * kPi, true, 0, Face::About},  // asking unavailable
      {0.84375f * kPi, true, 2, Face::AskPanel},
      {kPi / 2, true, 1, Face::AskPanel},
  };
  for (const auto& c : cases) {
    probe.panelIsAsk() = c.ask;
    probe.askStatus().code = c.askStatus;
    EXPECT_EQ(probe.panelFace(c.angle), c.face) << c.angle << " " << c.ask << " " << c.askStatus;
  }
}

TEST_F(RootPaintFixture, TheFilterVeilCoversTheBypassedFiltersControls) {
  const auto veils = [](const DrawList& drawn) {
    std::vector<plimbtest::DrawnBox> found;
    for (const auto& box : drawn.boxes) {
      Color veil = editor::kCard;
      veil.a = 0.65f;
      if (DrawList::sameColour(box.colour, veil)) found.push_back(box);
    }
    return found;
  };
  EXPECT_TRUE(veils(paint()).empty());
  editor->setParameter(editor::kRowFilterBypass, 1);
  const auto found = veils(paint());
  ASSERT_EQ(found.size(), 1u);
  // kFilterCard (16, 190, 150, 270): in by 1 at the sides, 32 from the top, 1 from the bottom.
  EXPECT_TRUE(rootSameRect(found[0].rect, {17, 222, 148, 237}));
  EXPECT_EQ(found[0].radii.topLeft, 9.0f);
  EXPECT_EQ(found[0].radii.bottomRight, 9.0f);
}

TEST_F(RootPaintFixture, TheNameButtonIsLitWhileItsMenuIsOpen) {
  const Rect name = editor::nameButtonRect(nullptr);
  const auto lit = [&](const DrawList& drawn) {
    Color hot = editor::kButtonHot;
    hot.a = 0.6f;
    return std::count_if(drawn.boxes.begin(), drawn.boxes.end(), [&](const auto& box) {
      return rootSameRect(box.rect, name) && DrawList::sameColour(box.colour, hot) &&
             box.radii.topLeft == 8.0f;
    });
  };
  EXPECT_EQ(lit(paint()), 0);
  probe.headerMenuOpen() = true;
  EXPECT_EQ(lit(paint()), 1);
}

TEST_F(RootPaintFixture, WithTheInspectorOnEveryCardTitleIsRecordedOnceInQuotes) {
  paint();
  EXPECT_TRUE(probe.inspectorRecords().empty());
  editor->setLayoutInspector(true);
  paint();
  paint();  // emptied at the start of every paint
  // The card titles among this frame's labels, in drawing order.
  std::vector<std::pair<Rect, std::string>> records;
  for (const auto& record : probe.inspectorRecords()) {
    for (const char* title : {"\"Filter\"", "\"Formant\"", "\"Repeat\"", "\"Modulation\"",
                              "\"Sequencer\"", "\"Output\""}) {
      if (record.second == title) records.push_back(record);
    }
  }
  const struct {
    const char* text;
    const Rect* card;
  } titles[] = {{"\"Filter\"", &editor::kFilterCard},   {"\"Formant\"", &editor::kFormantCard},
                {"\"Repeat\"", &editor::kRepeatCard},   {"\"Modulation\"", &editor::kModCard},
                {"\"Sequencer\"", &editor::kStepsCard}, {"\"Output\"", &editor::kOutputCard}};
  // The cards' titles among every label, in the root's order, each once.
  std::vector<std::pair<Rect, std::string>> cardTitles;
  for (const auto& record : records) {
    for (const auto& title : titles) {
      if (record.second == title.text) cardTitles.push_back(record);
    }
  }
  ASSERT_EQ(cardTitles.size(), std::size(titles));
  for (std::size_t i = 0; i < cardTitles.size(); ++i) {
    const Rect& card = *titles[i].card;
    EXPECT_EQ(cardTitles[i].second, titles[i].text);
    EXPECT_TRUE(rootSameRect(cardTitles[i].first,
                             {card.x + 14, card.y + editor::kCardHeader - 10, 100, 20}));
  }
}

TEST_F(RootPaintFixture, TheInspectorRecordsEachLabelOnceInQuotesButNotItsOwn) {
  dorv::ui::Canvas& canvas = freshCanvas();
  probe.drawLabel(canvas, {1, 2, 3, 4}, "Cutoff");  // inspector off: no record
  EXPECT_TRUE(probe.inspectorRecords().empty());
  editor->setLayoutInspector(true);
  probe.drawLabel(canvas, {10, 20, 100, 20}, "Cutoff");
  probe.drawLabel(canvas, {10, 40, 100, 20}, "");
  probe.inspectorSuspended() = true;  // the inspector's own texts
  probe.drawLabel(canvas, {0, 0, 50, 10}, "706 x 830");
  probe.inspectorSuspended() = false;
  const auto records = probe.inspectorRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].second, "\"Cutoff\"");
  EXPECT_EQ(records[0].first.y, 20.0f);
  EXPECT_EQ(records[1].second, "\"\"");
  // Without the editor font nothing is drawn; the record is still made.
  EXPECT_TRUE(canvas.shapes().empty());
}

using RootLabelFixture = plimbtest::EditorFixture;

TEST_F(RootLabelFixture, ALabelIsDrawnInTheEditorFont) {
  plimbtest::useBuiltInEditorFonts();
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  dorv::ui::Canvas canvas;
  canvas.begin(706, 830);
  probe.drawLabel(canvas, {10, 20, 100, 20}, "Cutoff");
  EXPECT_FALSE(canvas.glyphQuads().empty());
}

TEST_F(RootPaintFixture, RectanglesSnapToDevicePixelsOnlyUnderATranslation) {
  dorv::ui::Canvas& canvas = freshCanvas();
  const dorv::ui::Rect rect{10.3f, 20.7f, 33.3f, 12.1f};
  canvas.pushTransform(dorv::ui::Affine::translation(147, 83.25f));
  const dorv::ui::Rect snapped = probe.snapToPixels(canvas, rect);
  EXPECT_NEAR((147 + snapped.x) * kRatio, std::round((147 + snapped.x) * kRatio), 1e-3f);
  EXPECT_NEAR((83.25f + snapped.y) * kRatio, std::round((83.25f + snapped.y) * kRatio), 1e-3f);
  EXPECT_LE(std::abs(snapped.x - rect.x), 0.5f / kRatio + 1e-5f);
  EXPECT_EQ(snapped.width, rect.width);
  EXPECT_EQ(snapped.height, rect.height);
  // The panel flip scales: nothing moves.
  canvas.pushTransform(dorv::ui::Affine::scaleAbout(0.97f, 0.5f, {300, 400}));
  const dorv::ui::Rect flipped = probe.snapToPixels(canvas, rect);
  EXPECT_EQ(flipped.x, rect.x);
  EXPECT_EQ(flipped.y, rect.y);
  canvas.popTransform();
  canvas.popTransform();
}

}  // namespace
