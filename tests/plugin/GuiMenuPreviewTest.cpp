// The host's context menu of a parameter, the preview extension for an outside tool, and which
// of the editor's extensions each build answers.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/EditorProbe.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "plugin/GuiRig.h"
#include "plugin/HostMenuBuilder.h"
#include "plugin/ParamsExtension.h"

namespace {

using plimbtest::GuiRig;

// The folder is declared before the rig because the rig is built from its path; members are
// destroyed in reverse order, so the instance and its windows are gone before the folder. No
// window exists until a test calls rig.create, which lets one fixture cover both the closed and
// the open editor.
struct GuiMenu : ::testing::Test {
  plimbtest::TempFolder temp;
  GuiRig rig{temp.path()};
  const clap_plugin_context_menu_t& menu = editor::contextMenuExtension();

  // The entries populate adds, as "label=action" (disabled ones marked), or "refused".
  std::vector<std::string> entries(const clap_context_menu_target_t* target) {
    // A fresh builder for each call keeps the items of one populate out of the next. An empty
    // result would mean populate accepted the target but added nothing, which is why a refusal
    // gets its own word.
    plugin::HostMenuBuilder builder;
    if (!menu.populate(rig.clap(), target, builder.builder())) return {"refused"};
    std::vector<std::string> out;
    for (const auto& item : builder.items()) {
      out.push_back(item.label + "=" + std::to_string(item.actionId) + (item.enabled ? "" : " off"));
    }
    return out;
  }
};

using Entries = std::vector<std::string>;

TEST_F(GuiMenu, EntriesDependOnTheParameterAndTheEditor) {
  // The numbers after the equals sign are the action ids that perform takes: 1 opens the typed
  // entry and 2 resets.
  const Entries both = {"Type Value\u2026=1", "Reset to Default=2"};
  const Entries resetOnly = {"Reset to Default=2"};
  struct Row {
    clap_context_menu_target_t target;
    Entries withoutEditor, withEditor;
  };
  // Targets that are no parameter of ours are refused, by populate and by perform.
  const Entries refused = {"refused"};
  // Cutoff gains the typed entry once an editor is open, while Vowel keeps only the reset in both
  // columns. The global target carries a valid parameter id, so its refusal can only come from the
  // kind.
  const Row rows[] = {
      {{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, formant::kIdCutoff}, resetOnly, both},
      {{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, formant::kIdVowel}, resetOnly, resetOnly},
      {{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 0}, refused, refused},
      {{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 18}, refused, refused},  // an id without a row
      {{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 76}, refused, refused},
      {{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, CLAP_INVALID_ID}, refused, refused},
      {{CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL, formant::kIdCutoff}, refused, refused},
      {{7, formant::kIdCutoff}, refused, refused},  // a kind this version does not know
  };
  // The closed state has to come first: create opens the editor for the second pass and nothing
  // closes it in between.
  for (const bool withEditor : {false, true}) {
    if (withEditor) {
      ASSERT_TRUE(rig.create());
    }
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << "kind " << row.target.kind << ", id " << row.target.id
                                      << (withEditor ? ", editor" : ""));
      EXPECT_EQ(entries(&row.target), withEditor ? row.withEditor : row.withoutEditor);
      // A row refused in one column is refused in both, so this one comparison picks the right
      // rows in either pass. Both real action ids are tried, so perform has to check the target
      // itself and cannot rely on populate having refused it.
      if (row.withEditor == refused) {
        EXPECT_FALSE(menu.perform(rig.clap(), &row.target, 1));
        EXPECT_FALSE(menu.perform(rig.clap(), &row.target, 2));
      }
    }
    EXPECT_EQ(entries(nullptr), refused);
    const clap_context_menu_target_t cutoff{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, formant::kIdCutoff};
    // A null builder with a valid target still answers true, whereas a null target is refused by
    // both calls. Action 3 is the first id past the two that exist.
    EXPECT_TRUE(menu.populate(rig.clap(), &cutoff, nullptr));
    EXPECT_FALSE(menu.perform(rig.clap(), &cutoff, 3));
    EXPECT_FALSE(menu.perform(rig.clap(), nullptr, 2));
  }
}

TEST_F(GuiMenu, TypeValueNeedsAnEditor) {
  const clap_context_menu_target_t cutoff{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, formant::kIdCutoff};
  // The target is valid and action 1 exists, so the refusal comes from the missing editor alone.
  EXPECT_FALSE(menu.perform(rig.clap(), &cutoff, 1));
}

TEST_F(GuiMenu, ResetToDefaultIsOneGesture) {
  // The plug-in's edit calls take a table row, while the events sent to the host carry the
  // parameter id, so the test needs both.
  const int row = formant::kParamRowById[formant::kIdCutoff];
  const double defaultValue = formant::kParams[static_cast<std::size_t>(row)].defaultValue;
  plugin::Plugin& plugin = rig.plugin();
  // A complete gesture first moves the row to 0.25. Its events are flushed and cleared so that the
  // list compared below holds only what the reset sends; without that, this begin, value and end
  // would stand in front.
  plugin.beginEdit(row);
  plugin.performEdit(row, 0.25);
  plugin.endEdit(row);
  plimbtest::InputEvents in;
  plimbtest::OutputEvents out;
  plugin::paramsExtension().flush(rig.clap(), in.list(), out.list());
  out.sent.clear();

  const clap_context_menu_target_t cutoff{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, formant::kIdCutoff};
  ASSERT_TRUE(menu.perform(rig.clap(), &cutoff, 2));
  EXPECT_DOUBLE_EQ(plugin.getParameter(row), defaultValue);
  plugin::paramsExtension().flush(rig.clap(), in.list(), out.list());
  // Comparing the whole list also rules out extra events: the reset has to arrive as one begin,
  // one value and one end, in that order, with the default as the value.
  EXPECT_EQ(out.sent, (std::vector<plimbtest::SentEvent>{
                          {CLAP_EVENT_PARAM_GESTURE_BEGIN, formant::kIdCutoff, 0.0},
                          {CLAP_EVENT_PARAM_VALUE, formant::kIdCutoff, defaultValue},
                          {CLAP_EVENT_PARAM_GESTURE_END, formant::kIdCutoff, 0.0},
                      }));
  EXPECT_TRUE(plugin.canUndo());
}

// What the preview callback received.
struct Captured {
  // Starts at zero so the test can tell a request that was merely accepted from a frame that was
  // delivered.
  int calls = 0;
  void* context = nullptr;
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0, height = 0;
};

// The context is the Captured handed to capture, so that object has to live until the frame
// arrives. The pixels are copied because the pointer is relied on only during the call. Each pixel
// takes 4 bytes, and widening width to size_t first keeps the product out of 32-bit arithmetic: 2
// by 2 gives 16 bytes.
void keepFrame(void* context, const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height) {
  auto* captured = static_cast<Captured*>(context);
  ++captured->calls;
  captured->context = context;
  captured->rgba.assign(rgba, rgba + std::size_t{width} * height * 4);
  captured->width = width;
  captured->height = height;
}

TEST_F(GuiMenu, PreviewCapturesTheNextFrame) {
  const plimb_plugin_preview_t& preview = editor::previewExtension();
  Captured captured;
  EXPECT_FALSE(preview.capture(rig.clap(), &captured, keepFrame));  // no window

  ASSERT_TRUE(rig.create());
  // With a window open, the missing callback alone is enough for a refusal.
  EXPECT_FALSE(preview.capture(rig.clap(), &captured, nullptr));
  // A window that cannot capture makes the request fail; switching it back shows that the failed
  // attempt does not block the next one.
  rig.window->captureWorks = false;
  EXPECT_FALSE(preview.capture(rig.clap(), &captured, keepFrame));
  rig.window->captureWorks = true;
  ASSERT_TRUE(preview.capture(rig.clap(), &captured, keepFrame));
  // Capture only registers the request. The callback runs when the window delivers a frame, and
  // the zero also shows that the refused requests above called nothing.
  EXPECT_EQ(captured.calls, 0);

  // Two by two pixels of 4 bytes, all 16 values different, so a swapped or shifted byte would show
  // in the comparison.
  const std::vector<std::uint8_t> frame = {1, 2,  3,  4,  5,  6,  7,  8,
                                           9, 10, 11, 12, 13, 14, 15, 255};
  ASSERT_TRUE(rig.window->fireCapture(2, 2, frame));
  EXPECT_EQ(captured.calls, 1);
  EXPECT_EQ(captured.context, &captured);
  EXPECT_EQ(captured.rgba, frame);
  EXPECT_EQ(captured.width, 2u);
  EXPECT_EQ(captured.height, 2u);
}

TEST_F(GuiMenu, TheInspectorSwitchReachesTheOpenAndTheNextEditor) {
  const plimb_plugin_preview_t& preview = editor::previewExtension();
  // No editor exists yet, so the switch has to be kept in the instance's slots, from where the
  // next editor picks it up.
  preview.setInspector(rig.clap(), true);
  EXPECT_TRUE(rig.slots().layoutInspector);
  ASSERT_TRUE(rig.create());
  EXPECT_TRUE(editor::EditorProbe(*rig.slots().editor).layoutInspector());

  // Clearing the log drops the calls made while opening, so the list below shows that the switch
  // alone asks for exactly one redraw.
  rig.window->calls.clear();
  preview.setInspector(rig.clap(), false);
  EXPECT_FALSE(editor::EditorProbe(*rig.slots().editor).layoutInspector());
  EXPECT_EQ(rig.window->calls, (std::vector<std::string>{"requestRedraw"}));
  // The new editor has to start with the inspector off, which shows that the last value was stored
  // and not just passed to the editor open at the time.
  rig.destroy();
  ASSERT_TRUE(rig.create());
  EXPECT_FALSE(editor::EditorProbe(*rig.slots().editor).layoutInspector());
}

TEST_F(GuiMenu, EachBuildAnswersItsOwnExtensionList) {
  // One row for each extension id: the table it must return and whether a Windows build and other
  // builds answer it. Tables are compared by address, so both context menu ids must lead to the
  // same object.
  struct Row {
    const char* id;
    const void* table;
    bool windows, elsewhere;
  };
  const Row rows[] = {
      {CLAP_EXT_GUI, &editor::guiExtension(), true, false},
      {CLAP_EXT_TIMER_SUPPORT, &editor::timerSupportExtension(), true, false},
      {CLAP_EXT_POSIX_FD_SUPPORT, &editor::posixFdSupportExtension(), true, false},
      {PLIMB_EXT_PREVIEW, &editor::previewExtension(), true, false},
      {CLAP_EXT_CONTEXT_MENU, &editor::contextMenuExtension(), true, true},
      {CLAP_EXT_CONTEXT_MENU_COMPAT, &editor::contextMenuExtension(), true, true},
  };
#ifdef _WIN32
  constexpr bool kWindows = true;
#else
  constexpr bool kWindows = false;
#endif
  // Counts the rows this build should answer, 6 on Windows and 2 elsewhere. Matching it against
  // the size of the editor's own list catches an extension added there without a row here.
  std::size_t answered = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const bool expected = kWindows ? row.windows : row.elsewhere;
    EXPECT_EQ(rig.clap()->get_extension(rig.clap(), row.id), expected ? row.table : nullptr);
    answered += expected ? 1 : 0;
  }
  EXPECT_EQ(editor::editorExtensions().size(), answered);
  // The id is spelled out because an outside tool asks for the extension by this exact text.
  EXPECT_STREQ(PLIMB_EXT_PREVIEW, "com.ombrel.plimb.preview/1");
  // The rig's constructor installed a factory that makes FakeWindows, so it has to be cleared
  // before create can show what a build without windows does.
  if (!kWindows) {
    // No platform window here: create fails and leaves nothing behind.
    editor::setWindowFactory(nullptr);
    EXPECT_FALSE(rig.create());
    EXPECT_EQ(rig.slots().editor, nullptr);
    EXPECT_EQ(rig.slots().window, nullptr);
  }
}

}  // namespace
