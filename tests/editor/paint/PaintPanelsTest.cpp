// The About and ask panels and the text field, painted on their own and read back through the
// inspector records, the glyph colours and the shapes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dorv/ui/text/CanvasText.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/LabelReader.h"

namespace {

using plimbtest::DrawList;
using plimbtest::labelColour;
using plimbtest::labelRect;

using PanelPaint = plimbtest::FontPaintFixture;

const std::array<const char*, 10> kWaiting{
    "Reading the settings...", "Thinking it over...",        "Shaping the sound...",
    "Picking the values...",   "Working out the details...", "Sketching the sound...",
    "Balancing the knobs...",  "Putting it together...",     "Dialling it in...",
    "Fine-tuning..."};

using plimbtest::sameColour;

// The first box drawn exactly on a rectangle, or null.
std::optional<plimbtest::DrawnBox> boxAt(const DrawList& list, const dorv::ui::Rect& r) {
  const auto boxes = plimbtest::boxesAt(list, r);
  if (boxes.empty()) return std::nullopt;
  return boxes.front();
}

TEST_F(PanelPaint, AboutShowsTheVersionAndRecordsTheLogo) {
  probe.paintAbout(freshCanvas());
  EXPECT_TRUE(labelRect(probe, "Version 1.0.12"));
  bool logo = false;
  for (const auto& record : probe.inspectorRecords()) logo |= record.second == "\"ombrel\" logo";
  EXPECT_TRUE(logo);
}

// What the ask panel shows in each ask state (empty fields, the panel fully turned).
struct AskCase {
  int status;
  const char* expectText;     // a label that must be there
  const char* mainText;       // the main button's text
  bool primary, disabled;
};

TEST_F(PanelPaint, AskPanelFollowsTheAskState) {
  const AskCase cases[] = {
      {1, "Get a key", "Save key", false, true},
      {2, "Describe a sound or a change to this one", "Generate", false, true},
      {3, kWaiting[0], "Stop", true, false},
  };
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.status);
    controller.askStatusAnswer = {c.status, ""};
    probe.syncAskState(false);
    probe.keyView() = false;
    probe.panelFade() = 1;
    probe.waitingEntry() = 0;
    dorv::ui::Canvas& canvas = freshCanvas();
    probe.paintAskPanel(canvas);
    const std::string waiting = kWaiting[std::size_t(probe.waitingOrder()[0])];
    EXPECT_TRUE(labelRect(probe, c.status == 3 ? waiting.c_str() : c.expectText));
    EXPECT_TRUE(labelRect(probe, c.mainText));
    const DrawList list(canvas);
    const auto button = boxAt(list, editor::generateButtonRect(c.status == 1));
    ASSERT_TRUE(button);
    if (c.primary) {
      EXPECT_TRUE(DrawList::sameColour(button->colour, plimbtest::withAlpha(editor::kOversamplingOn, 0.2f)));
    } else {
      EXPECT_TRUE(DrawList::sameColour(button->colour, editor::kCard));
      EXPECT_TRUE(DrawList::sameColour(button->border, plimbtest::withAlpha(editor::kPillEdge, 0.6f)));
    }
    // The key button's ring is drawn only while a key can be entered.
    const dorv::ui::Point ring{editor::kFormantCard.x + 17.5f, editor::kFormantCard.y + 19};
    bool keyRing = false;
    for (const auto& arc : list.arcs) {
      keyRing |= std::abs(arc.centre.x - ring.x) < 1e-3f && std::abs(arc.centre.y - ring.y) < 1e-3f;
    }
    EXPECT_EQ(keyRing, c.status != 1);
    if (c.status == 1) {
      EXPECT_TRUE(sameColour(labelColour(probe, canvas, "Kept in your keychain and sent only to Anthropic"),
                       editor::kDimText));
    }
  }
}

TEST_F(PanelPaint, AnAnswerShowsInItsColourAndIsCutToTheWidth) {
  for (const int status : {4, 5}) {
    controller.askStatusAnswer = {status, status == 4 ? "Made a talking wah." : "No connection."};
    probe.syncAskState(false);
    probe.answerDismissed() = false;
    dorv::ui::Canvas& canvas = freshCanvas();
    probe.paintAskPanel(canvas);
    EXPECT_TRUE(sameColour(labelColour(probe, canvas, probe.askStatus().text),
                     status == 4 ? editor::kText : editor::kPinkLight));
  }
  probe.askStatus() = {4, std::string(300, 'w')};
  probe.paintAskPanel(freshCanvas());
  const float width = editor::kFormantCard.width - 48;
  bool cut = false;
  for (const auto& [rect, text] : probe.inspectorRecords()) {
    if (text.size() > 4 && text.compare(text.size() - 4, 4, "\xE2\x80\xA6\"") == 0) {
      cut = true;
      const std::string inner = text.substr(1, text.size() - 2);
      EXPECT_LE(dorv::ui::measureTextAtSize(inner, *probe.editorFont(), editor::kHeaderText.size),
                width);
    }
  }
  EXPECT_TRUE(cut);
}

TEST_F(PanelPaint, ARejectedKeyNamesWhyInPink) {
  controller.askStatusAnswer = {1, ""};
  probe.syncAskState(false);
  probe.panelOpen() = probe.panelIsAsk() = true;
  const struct {
    std::string typed;
    const char* line;
  } cases[] = {
      {"sk-ant-" + std::string(30, 'a'), "The key couldn't be kept in the keychain"},
      {"hello", "That isn't an Anthropic API key"},
  };
  for (const auto& c : cases) {
    probe.openTextField(editor::kFieldApiKey, editor::askKeyRect(), c.typed);
    probe.fieldError() = true;
    dorv::ui::Canvas& canvas = freshCanvas();
    probe.paintAskPanel(canvas);
    EXPECT_TRUE(sameColour(labelColour(probe, canvas, c.line), editor::kPinkLight)) << c.line;
  }
}

TEST_F(PanelPaint, KeysAreMaskedAndTheLiveFieldTakesOverOnceThePanelHasTurned) {
  controller.askStatusAnswer = {2, ""};
  probe.syncAskState(false);
  probe.keyView() = true;
  probe.panelFade() = 1;
  probe.panelOpen() = probe.panelIsAsk() = true;
  probe.openTextField(editor::kFieldApiKey, editor::askKeyRect(), "sk-ant-0123456789abc");
  probe.paintTextField(freshCanvas());
  EXPECT_TRUE(labelRect(probe, "sk-ant-...9abc"));
  probe.textField().text = "0123456789";
  probe.paintTextField(freshCanvas());
  EXPECT_TRUE(labelRect(probe, "**********"));

  probe.keyView() = false;
  probe.openTextField(editor::kFieldPrompt, editor::askKeyRect(), "darker please");
  probe.panelFade() = 0.8f;
  dorv::ui::Canvas& turning = freshCanvas();
  probe.paintAskPanel(turning);
  probe.paintTextField(turning);
  const auto box = labelRect(probe, "darker please");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->x, editor::kFormantCard.x + 32);
  int shown = 0;
  for (const auto& record : probe.inspectorRecords()) shown += record.second == "\"darker please\"";
  EXPECT_EQ(shown, 1);  // the static box only

  probe.panelFade() = 1;
  dorv::ui::Canvas& open = freshCanvas();
  probe.paintAskPanel(open);
  probe.paintTextField(open);
  const auto live = labelRect(probe, "darker please");
  ASSERT_TRUE(live);
  EXPECT_EQ(live->x, editor::askKeyRect().x + probe.textField().textInset);
}

TEST_F(PanelPaint, EmptyChipsAreNotDrawn) {
  controller.askStatusAnswer = {2, ""};
  probe.syncAskState(false);
  probe.exampleRows() = {0, -1, 2, 3};
  dorv::ui::Canvas& canvas = freshCanvas();
  probe.paintAskPanel(canvas);
  EXPECT_TRUE(labelRect(probe, "Talking wah"));
  for (const auto& [rect, text] : probe.inspectorRecords()) {
    EXPECT_FALSE(text == "\"\"" && rect.y == editor::exampleChipsTop());  // no empty chip
  }
  const DrawList list(canvas);
  for (int chip = 0; chip < 4; ++chip) {
    const dorv::ui::Rect r = editor->exampleChipRect(chip);
    if (r.width <= 0) continue;
    EXPECT_TRUE(boxAt(list, r)) << chip;
  }
}

TEST_F(PanelPaint, TheCaretSitsAfterTheMeasuredBytes) {
  const dorv::ui::Rect r{100, 200, 96, 26};
  probe.openTextField(editor::kFieldValue, r, "12.5 Hz");
  dorv::ui::Control& field = probe.textField();
  field.caret = field.anchor = 3;
  field.textScroll = 2;
  probe.caretOn() = true;
  probe.fieldError() = true;
  dorv::ui::Canvas& canvas = freshCanvas();
  probe.paintTextField(canvas);
  const DrawList list(canvas);
  const float x = r.x + field.textInset - 2 +
                  dorv::ui::measureTextAtSize("12.", *probe.editorFont(), field.textSize);
  ASSERT_EQ(list.segments.size(), 1u);
  EXPECT_NEAR(list.segments[0].from.x, x, 1e-3f);
  EXPECT_EQ(list.segments[0].from.y, r.y + 5);
  EXPECT_EQ(list.segments[0].to.y, r.bottom() - 5);
  const auto frame = boxAt(list, r);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(DrawList::sameColour(frame->border, editor::kPink));
}

TEST_F(PanelPaint, ThePromptIsClippedBeforeItsClearButton) {
  probe.askStatus() = {2, ""};
  probe.panelOpen() = probe.panelIsAsk() = true;
  probe.panelFade() = 1;
  probe.openTextField(editor::kFieldPrompt, editor::askKeyRect(), "a long prompt");
  probe.caretOn() = true;
  dorv::ui::Canvas& canvas = freshCanvas();
  probe.paintTextField(canvas);
  const DrawList list(canvas);
  ASSERT_FALSE(list.segments.empty());
  const auto& caret = canvas.shapes()[list.segments[0].index];
  const auto& clip = canvas.data()[std::size_t(caret.placement.w)];
  EXPECT_FLOAT_EQ(clip.z, editor::kFormantCard.right() - 49);
}

}  // namespace
