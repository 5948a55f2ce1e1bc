// The editor object: construction and destruction, the shared fonts, the scene's setters and the
// process-wide display flags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/CanvasText.h"
#include "editor/EditorFixture.h"
#include "editor/theme/Theme.h"

namespace {

using editor::Editor;
using editor::EditorProbe;

using EditorObjectTest = plimbtest::EditorFixture;

// Builds editors on a fake controller and checks them from three sides: the calls the controller
// logged, the state the probe shows and what was printed to standard error. Editors are often
// destroyed with reset so that the destructor's calls can be checked at a known point. The fixture
// starts without fonts, so the font tests choose their sources first. Shared fonts, display flags
// and the theme variable belong to the process, and the fixture or a scoped object puts them back.
TEST_F(EditorObjectTest, ConstructionReadsTheSoundAndSendsNothing) {
  // Set before the editor exists, since the constructor does the reading.
  controller.values[0] = 0.25;
  controller.values[5] = 1234.5;
  std::unique_ptr<Editor> e(makeEditor());
  EditorProbe probe(*e);
  // 74 parameters read twice make 148 calls, so a new parameter changes this number.
  EXPECT_EQ(controller.reads["getParameter"], 2 * 74);  // its own sync and its first tick's
  for (std::size_t row = 0; row < formant::kParamCount; ++row) {
    EXPECT_EQ(probe.values()[row], controller.values[row]) << row;
  }
  EXPECT_EQ(probe.verticalDragRange(), 200.0f);
  EXPECT_NE(probe.lastTickTime(), editor::kUnsetTime);  // the constructor ticks
  EXPECT_TRUE(probe.needsRedraw());
  EXPECT_EQ(probe.viewWidth(), 847.0f);
  EXPECT_EQ(probe.viewHeight(), 996.0f);
  EXPECT_EQ(probe.pixelRatio(), 1.0f);
  EXPECT_EQ(probe.modelReveal(), 1.0f);
  // Destroys the editor before the log is checked, so the destructor's calls would show up too.
  e.reset();
  // Its tick read the ask state; nothing was sent (the camera was off).
  EXPECT_EQ(controller.log, std::vector<std::string>{"askStatus false"});
}

TEST_F(EditorObjectTest, DestructionEndsTheOpenGestureAndStopsARunningCamera) {
  std::unique_ptr<Editor> e(makeEditor());
  e->beginGesture(3);
  e->setParameter(3, 0.5);
  // Sets the flag inside the editor directly, so no start of the camera is requested or logged.
  EditorProbe(*e).cameraOn() = true;
  // Drops the entries of the gesture so far and leaves only what the destructor sends: first the
  // end of the edit, then the camera stop.
  controller.log.clear();
  e.reset();
  EXPECT_EQ(controller.log, (std::vector<std::string>{"endEdit 3", "setCameraRunning false"}));

  e.reset(makeEditor());
  // No value is set and the camera is off this time; the open gesture alone still has to be ended.
  e->beginGesture(0);  // a dial drag
  controller.log.clear();
  e.reset();
  EXPECT_EQ(controller.log, std::vector<std::string>{"endEdit 0"});
}

TEST_F(EditorObjectTest, FontsAreLoadedOnceAndEachEditorKeepsItsCopies) {
  plimbtest::useBuiltInEditorFonts();
  std::unique_ptr<Editor> first(makeEditor());
  std::unique_ptr<Editor> second(makeEditor());
  EditorProbe a(*first), b(*second);
  ASSERT_TRUE(a.editorFont() && a.titleFont() && a.logoFont());
  // Three loads for two editors: both hold the same three fonts, three different ones.
  EXPECT_EQ(a.editorFont()->source, b.editorFont()->source);
  EXPECT_EQ(a.titleFont()->source, b.titleFont()->source);
  EXPECT_EQ(a.logoFont()->source, b.logoFont()->source);
  EXPECT_NE(a.editorFont()->source, a.titleFont()->source);
  EXPECT_NE(a.titleFont()->source, a.logoFont()->source);
  // Loading fills no atlas page, so glyphs are only rendered once something is drawn.
  EXPECT_EQ(a.editorFont()->source->atlas()->pages().size(), 0u);  // nothing drawn yet
  // The fonts are separate sources but draw from one common atlas.
  EXPECT_EQ(a.editorFont()->source->atlas(), a.logoFont()->source->atlas());

  const float size = editor::kHeaderText.size;
  const float bypass = dorv::ui::measureTextAtSize("Bypass", *a.editorFont(), size);
  EXPECT_GT(bypass, 20.0f);
  second.reset();  // closing one editor leaves the other's fonts
  // Empties the shared slots only. The first editor's copies keep their sources alive, so its text
  // measures the same as before.
  editor::releaseEditorFonts();
  EXPECT_FALSE(editor::sharedEditorFont(editor::EditorFontSlot::Editor));
  ASSERT_TRUE(a.editorFont());
  EXPECT_EQ(dorv::ui::measureTextAtSize("Bypass", *a.editorFont(), size), bypass);

  std::unique_ptr<Editor> third(makeEditor());  // the next editor loads them again
  EditorProbe c(*third);
  ASSERT_TRUE(c.editorFont());
  // The first editor still holds the old source, so its address can't have been reused and
  // different pointers prove a second load.
  EXPECT_NE(c.editorFont()->source, a.editorFont()->source);
  EXPECT_EQ(dorv::ui::measureTextAtSize("Bypass", *c.editorFont(), size), bypass);
}

TEST_F(EditorObjectTest, AFontThatFailsLeavesItsSlotEmptyAndIsTriedByTheNextEditor) {
  plimbtest::useBuiltInEditorFonts();
  static const std::uint8_t none = 0;
  // A span of length 0 means a font without data, which fails to load; nullopt would select the
  // built-in font instead.
  editor::setEditorFontSource(editor::EditorFontSlot::Editor,
                              std::span<const std::uint8_t>(&none, 0));
  // The second round expects the same message, which shows that a failure isn't remembered: each
  // new editor tries the empty slot again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ::testing::internal::CaptureStderr();
    // Built directly because makeEditor captures standard error itself and throws the text away,
    // and GoogleTest allows only one such capture at a time.
    std::unique_ptr<Editor> e(new Editor(controller));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Plimb: no editor font: Malformed font\n");
    EditorProbe probe(*e);
    EXPECT_FALSE(probe.editorFont());
    EXPECT_TRUE(probe.titleFont());
    EXPECT_TRUE(probe.logoFont());
    EXPECT_FALSE(editor::sharedEditorFont(editor::EditorFontSlot::Editor));
  }
  editor::setEditorFontSource(editor::EditorFontSlot::Editor, std::nullopt);
  ::testing::internal::CaptureStderr();
  std::unique_ptr<Editor> e(new Editor(controller));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(EditorProbe(*e).editorFont());

  // Empties the slots that loaded so far, so the next editor has to try all three and reports them
  // in the order editor, title, logo.
  editor::releaseEditorFonts();
  plimbtest::useNoEditorFonts();
  ::testing::internal::CaptureStderr();
  e.reset(new Editor(controller));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Plimb: no editor font: Malformed font\nPlimb: no title font: Malformed font\n"
            "Plimb: no logo font: Malformed font\n");
}

TEST_F(EditorObjectTest, SettersStoreOnlyChangesAndIgnoreBadSizes) {
  std::unique_ptr<Editor> e(makeEditor());
  EditorProbe probe(*e);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    void (*set)(Editor&);
    bool redraw;
  };
  // The cases run in order on one editor, and each "again" row relies on the row before it. The
  // layout inspector is the exception to the rule: turning it on again still asks for a redraw.
  const Case cases[] = {
      {"effects ready", [](Editor& x) { x.setEffectsReady(true); }, true},
      {"effects ready again", [](Editor& x) { x.setEffectsReady(true); }, false},
      {"models pending", [](Editor& x) { x.setModelsPending(true); }, true},
      {"models pending again", [](Editor& x) { x.setModelsPending(true); }, false},
      {"knob model", [](Editor& x) { x.setKnobModelReady(true); }, true},
      {"knob model again", [](Editor& x) { x.setKnobModelReady(true); }, false},
      {"ratio 2", [](Editor& x) { x.setPixelRatio(2.0f); }, true},
      {"ratio 2 again", [](Editor& x) { x.setPixelRatio(2.0f); }, false},
      {"ratio 0", [](Editor& x) { x.setPixelRatio(0.0f); }, false},
      {"ratio -1", [](Editor& x) { x.setPixelRatio(-1.0f); }, false},
      {"size 1000 x 1200", [](Editor& x) { x.setViewSize(1000, 1200); }, true},
      {"size again", [](Editor& x) { x.setViewSize(1000, 1200); }, false},
      {"size 0 x 996", [](Editor& x) { x.setViewSize(0, 996); }, false},
      {"size 847 x -1", [](Editor& x) { x.setViewSize(847, -1); }, false},
      {"inspector on", [](Editor& x) { x.setLayoutInspector(true); }, true},
      {"inspector on again", [](Editor& x) { x.setLayoutInspector(true); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before each case, because a flag left over from the previous one would hide a
    // missing redraw.
    probe.needsRedraw() = false;
    c.set(*e);
    EXPECT_EQ(probe.needsRedraw(), c.redraw);
  }
  e->setPixelRatio(nan);
  e->setPixelRatio(inf);
  // One bad dimension rejects the pair: the valid 10 isn't stored either, here as the height and
  // in the next call as the width, so the view stays 1000 by 1200.
  e->setViewSize(nan, 10);
  e->setViewSize(10, inf);
  EXPECT_EQ(probe.pixelRatio(), 2.0f);
  EXPECT_EQ(probe.viewWidth(), 1000.0f);
  EXPECT_EQ(probe.viewHeight(), 1200.0f);
  EXPECT_TRUE(probe.effectsReady());
  EXPECT_TRUE(probe.layoutInspector());
}

TEST_F(EditorObjectTest, AModelArrivingAfterCompilingRestartsTheRevealOnce) {
  std::unique_ptr<Editor> e(makeEditor());
  EditorProbe probe(*e);
  dorv::ui::Canvas canvas;

  // Ready from the start: shown at once.
  e->setMouthModelReady(true);
  EXPECT_EQ(probe.modelReveal(), 1.0f);
  EXPECT_FALSE(probe.revealRestart());
  // Back to not ready, so that the same call at the end of the test is a real change again.
  e->setMouthModelReady(false);

  e->setModelsPending(true);
  // It is the paint that latches modelsWerePending, not the setter. The latch outlasts
  // setModelsPending(false), so a model that arrives afterwards still restarts the reveal.
  e->paint(canvas, 706, 830);  // the paint sees the pipelines compiling
  EXPECT_TRUE(probe.modelsWerePending());
  EXPECT_FALSE(probe.needsRedraw());
  e->setModelsPending(false);
  e->setNameModelReady(true);
  // The reveal starts again from 0, and the restart uses up the latch.
  EXPECT_EQ(probe.modelReveal(), 0.0f);
  EXPECT_TRUE(probe.revealRestart());
  EXPECT_FALSE(probe.modelsWerePending());

  // Reset by hand, so a true value below could only come from the next call.
  probe.revealRestart() = false;
  e->setMouthModelReady(true);  // the latch is clear: no second restart
  EXPECT_FALSE(probe.revealRestart());
}

TEST_F(EditorObjectTest, ThemeFilePathComesFromTheVariable) {
  struct Case {
    std::optional<std::string> value;
    std::string path;
  };
  // An unset and an empty variable both mean no theme file. Other paths have to come back byte for
  // byte, including non-ASCII characters.
  const Case cases[] = {
      {std::nullopt, ""}, {"", ""}, {"/tmp/mine.yaml", "/tmp/mine.yaml"},
      {"C:/th\xC3\xA8me/\xE6\x97\xA5.yaml", "C:/th\xC3\xA8me/\xE6\x97\xA5.yaml"},  // UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    // Has to exist before makeEditor, since the new editor takes its path from the variable. It is
    // destroyed after the editor and restores the old value for the next case.
    plimbtest::ScopedThemeVariable variable(c.value);
    std::unique_ptr<Editor> e(makeEditor());
    EXPECT_EQ(EditorProbe(*e).themeFilePath(), c.path);
  }
}

TEST_F(EditorObjectTest, DisplayFlagsCountOnlyChanges) {
  // Compared with starting values and not with 0, because the counters belong to the process and
  // earlier tests may have raised them.
  const int hints = editor::hintsGeneration(), display = editor::displayGeneration();
  editor::setHintsShown(editor::hintsShown());
  editor::setRobotDisplay(editor::robotDisplay());
  editor::setLedMouth(editor::ledMouth());
  EXPECT_EQ(editor::hintsGeneration(), hints);
  EXPECT_EQ(editor::displayGeneration(), display);

  // Hints have a counter of their own, while the robot display and the LED mouth share the display
  // counter, which is why that one ends 2 higher.
  editor::setHintsShown(!editor::hintsShown());
  EXPECT_EQ(editor::hintsGeneration(), hints + 1);
  EXPECT_EQ(editor::displayGeneration(), display);
  editor::setRobotDisplay(!editor::robotDisplay());
  editor::setLedMouth(!editor::ledMouth());
  EXPECT_EQ(editor::hintsGeneration(), hints + 1);
  EXPECT_EQ(editor::displayGeneration(), display + 2);
}

}  // namespace
