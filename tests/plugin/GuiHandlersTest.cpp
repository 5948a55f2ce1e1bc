// The GUI extension: create and its stored settings, sizes and the live resize drag, the parent
// window and resize requests, the tick's timers and the host's descriptor, the order of destroy,
// and the editor scale kept in Settings.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ask/AskState.h"
#include "ask/LinkWindows.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "plugin/GuiRig.h"
#include "plugin/state/Settings.h"

namespace {

using plimbtest::GuiRig;
using plimbtest::sizeText;
using Calls = std::vector<std::string>;

// Writes the bytes unchanged and makes missing parent folders. The stream is a temporary that
// closes at the end of the statement, so the plugin can read the whole file right after.
void writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A missing file reads as an empty string, the same as an empty one.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct GuiHandlers : ::testing::Test {
  plimbtest::TempFolder temp;
};

TEST_F(GuiHandlers, FirstCreateTakesItsSizeFromTheStoredEditorScale) {
  struct Row {
    const char* settings;  // null: no Settings.txt
    double width, height;
  };
  // The stored number is multiplied by 1.2 before the limits apply, and the result scales a base
  // of 706 x 830. Stored 1.5 gives 1.8: 706 x 1.8 = 1270.8, rounded to 1271, and 830 x 1.8 = 1494.
  // Stored 3 gives 3.6, which is cut to 2.4; 0.5 gives 0.6, which is raised to about 0.771. A
  // negative or nan value counts as no setting.
  const Row rows[] = {
      {nullptr, 847, 996},
      {"editor-size 1.5\n", 1271, 1494},
      {"editor-size 3\n", 1694, 1992},      // clamped to 2.4
      {"editor-size 0.5\n", 544, 640},      // clamped to 640 / 830
      {"editor-size -1\n", 847, 996},
      {"editor-size nan\n", 847, 996},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings ? row.settings : "no file");
    // A folder for each row, so no row finds the Settings.txt of the one before.
    GuiRig rig(temp / std::to_string(index++));
    if (row.settings) writeText(rig.settingsFile(), row.settings);
    ASSERT_TRUE(rig.create());
    EXPECT_EQ(rig.logicalSize(), sizeText(row.width, row.height));
    EXPECT_EQ(rig.hostSize(), std::to_string(int(row.width)) + " x " + std::to_string(int(row.height)));
    EXPECT_EQ(rig.window->width, row.width);
    EXPECT_EQ(rig.window->height, row.height);
  }
}

TEST_F(GuiHandlers, CreateReadsSettingsStartsTheUpdateCheckAndJoinsTheLinkList) {
  GuiRig rig(temp.path());
  ASSERT_TRUE(rig.create());
  // The settings, the size, the update check's own read of Settings.txt, then the descriptor.
  EXPECT_EQ(rig.window->calls, (Calls{"settingsFolder", "setSize 847 996", "settingsFolder", "eventFd"}));
  EXPECT_EQ(rig.host.callsNamed("timer.register").size(), 1u);
  EXPECT_TRUE(plugin::isFrontLinkWindow(&rig.plugin()));
  EXPECT_NE(rig.slots().editor, nullptr);

  // set_scale after a create without Settings.txt.
  EXPECT_TRUE(rig.gui.set_scale(rig.clap(), 1.5));
  // The host's size is the logical one times the scale: 847 x 1.5 = 1270.5, rounded up to 1271.
  EXPECT_EQ(rig.hostSize(), "1271 x 1494");
  EXPECT_FALSE(rig.gui.set_scale(rig.clap(), 0.0));
}

// Theme and display flags are read through free functions with no instance argument, so they
// outlive a rig. The second part depends on that: the first create left the flags off, and a file
// without those lines must bring them back on, while an unknown theme name falls back to the
// default.
TEST_F(GuiHandlers, CreateAppliesTheStoredThemeAndFlags) {
  {
    GuiRig rig(temp / "a");
    writeText(rig.settingsFile(), "theme aurora\nhints off\ndisplay spectrum\nmouth model\n");
    ASSERT_TRUE(rig.create());
    EXPECT_EQ(editor::currentThemeIndex(), editor::findTheme("Aurora"));
    EXPECT_FALSE(editor::hintsShown());
    EXPECT_FALSE(editor::robotDisplay());
    EXPECT_FALSE(editor::ledMouth());
  }
  GuiRig rig(temp / "b");
  writeText(rig.settingsFile(), "theme No Such Theme\n");
  ASSERT_TRUE(rig.create());
  EXPECT_EQ(editor::currentThemeIndex(), editor::defaultThemeIndex());
  EXPECT_TRUE(editor::hintsShown());
  EXPECT_TRUE(editor::robotDisplay());
  EXPECT_TRUE(editor::ledMouth());
}

TEST_F(GuiHandlers, CreateRefusesOtherApisFloatingAndASecondEditor) {
  GuiRig rig(temp.path());
  const clap_plugin_gui_t& gui = rig.gui;
  EXPECT_TRUE(gui.is_api_supported(rig.clap(), CLAP_WINDOW_API_WIN32, false));
  EXPECT_FALSE(gui.is_api_supported(rig.clap(), CLAP_WINDOW_API_WIN32, true));
  EXPECT_FALSE(gui.is_api_supported(rig.clap(), CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(gui.is_api_supported(rig.clap(), nullptr, false));
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui.get_preferred_api(rig.clap(), &api, &floating));
  EXPECT_STREQ(api, "win32");
  EXPECT_FALSE(floating);
  EXPECT_FALSE(gui.get_preferred_api(rig.clap(), nullptr, &floating));
  EXPECT_FALSE(gui.get_preferred_api(rig.clap(), &api, nullptr));

  EXPECT_FALSE(rig.create(CLAP_WINDOW_API_X11));
  EXPECT_FALSE(rig.create(CLAP_WINDOW_API_WIN32, true));
  EXPECT_FALSE(rig.create(nullptr));
  EXPECT_EQ(rig.window, nullptr);
  EXPECT_EQ(rig.slots().editor, nullptr);

  ASSERT_TRUE(rig.create());
  editor::Editor* first = rig.slots().editor;
  plimbtest::FakeWindow* window = rig.window;
  // Both logs are emptied so that the refused second create can be seen to touch neither host nor
  // window.
  rig.host.clearCalls();
  window->calls.clear();
  EXPECT_FALSE(rig.create());
  EXPECT_EQ(rig.slots().editor, first);
  EXPECT_EQ(rig.slots().window, window);
  EXPECT_TRUE(rig.host.calls().empty());
  EXPECT_TRUE(window->calls.empty());
}

// The instance remembers its last size over destroy, and that wins over the stored scale. The
// height tells them apart: 830 x 1.2 x 1.18 = 1175.28 would open as 1175, not 1176.
TEST_F(GuiHandlers, AReopenKeepsTheSizeSetByTheHost) {
  GuiRig rig(temp.path());
  ASSERT_TRUE(rig.create());
  ASSERT_TRUE(rig.setSize(1000, 1176));
  rig.destroy();  // stores 1.18, which would give 1000 x 1175
  ASSERT_TRUE(rig.create());
  EXPECT_EQ(rig.logicalSize(), sizeText(1000, 1176));
  EXPECT_EQ(rig.window->width, 1000);
}

TEST_F(GuiHandlers, SizesAreLogicalPixelsTimesTheScale) {
  GuiRig rig(temp.path());
  EXPECT_EQ(rig.hostSize(), "847 x 996");  // no window yet
  EXPECT_EQ(rig.adjust(0, 0), "544 x 640");
  ASSERT_TRUE(rig.create());
  EXPECT_FALSE(rig.setSize(0, 500));
  EXPECT_FALSE(rig.setSize(500, 0));
  EXPECT_EQ(rig.logicalSize(), sizeText(847, 996));

  ASSERT_TRUE(rig.gui.set_scale(rig.clap(), 2.0));
  rig.window->calls.clear();
  // Pixels from the host are divided by the scale: 1000 x 1200 at 2.0 is 500 x 600 logical. The
  // size is taken as given, even below the 544 x 640 that adjust() answered for 0 x 0.
  ASSERT_TRUE(rig.setSize(1000, 1200));
  EXPECT_EQ(rig.logicalSize(), sizeText(500, 600));
  EXPECT_EQ(rig.window->calls, (Calls{"setSize 500 600"}));
  EXPECT_EQ(rig.hostSize(), "1000 x 1200");

  clap_gui_resize_hints_t hints{};
  ASSERT_TRUE(rig.gui.get_resize_hints(rig.clap(), &hints));
  EXPECT_TRUE(hints.can_resize_horizontally && hints.can_resize_vertically &&
              hints.preserve_aspect_ratio);
  EXPECT_EQ(hints.aspect_ratio_width, 706u);
  EXPECT_EQ(hints.aspect_ratio_height, 830u);
  EXPECT_FALSE(rig.gui.get_resize_hints(rig.clap(), nullptr));
  EXPECT_TRUE(rig.gui.can_resize(rig.clap()));
  std::uint32_t side = 0;
  EXPECT_FALSE(rig.gui.get_size(rig.clap(), nullptr, &side));
  EXPECT_FALSE(rig.gui.adjust_size(rig.clap(), &side, nullptr));
}

// While the button is held, each proposal is compared with the size at the start of the drag, not
// with the last size set. The side that moved further leads and the other follows from the 706 :
// 830 ratio, so the steps in between have no say in which side leads.
TEST_F(GuiHandlers, ALiveDragMeasuresAgainstItsStartingSize) {
  GuiRig rig(temp.path());
  ASSERT_TRUE(rig.create());
  rig.window->buttonHeld = true;
  // Only the width moved, so it leads: 1000 x 830 / 706 = 1175.6, rounded to 1176.
  EXPECT_EQ(rig.adjust(1000, 996), "1000 x 1176");
  ASSERT_TRUE(rig.setSize(1000, 1176));
  // Against 847 x 996 the height moved by 104 and the width by 53, so the height leads: 1100 x 706
  // / 830 = 935.7, rounded to 936.
  EXPECT_EQ(rig.adjust(900, 1100), "936 x 1100");  // still against 847 x 996
  EXPECT_TRUE(rig.slots().resizeDragActive);

  rig.window->buttonHeld = false;
  // From 1000 x 1176 the width moved by 100 and the height by 76, so the width leads: 900 x 830 /
  // 706 is about 1058.
  EXPECT_EQ(rig.adjust(900, 1100), "900 x 1058");  // against 1000 x 1176
  EXPECT_FALSE(rig.slots().resizeDragActive);

  // A drag that a tick sees end.
  rig.window->buttonHeld = true;
  rig.adjust(1000, 1176);
  ASSERT_TRUE(rig.slots().resizeDragActive);
  // A tick ends a drag only once the button is up.
  rig.tick();
  EXPECT_TRUE(rig.slots().resizeDragActive);
  rig.window->buttonHeld = false;
  rig.tick();
  EXPECT_FALSE(rig.slots().resizeDragActive);
}

TEST_F(GuiHandlers, SetParentAndResizeRequests) {
  GuiRig rig(temp.path());
  clap_window_t parent{CLAP_WINDOW_API_WIN32, {}};
  parent.ptr = &parent;
  EXPECT_FALSE(rig.gui.set_parent(rig.clap(), &parent));  // no window
  ASSERT_TRUE(rig.create());
  EXPECT_FALSE(rig.gui.set_parent(rig.clap(), nullptr));

  rig.window->attachWorks = false;
  EXPECT_FALSE(rig.gui.set_parent(rig.clap(), &parent));
  rig.window->attachWorks = true;
  ASSERT_TRUE(rig.gui.set_parent(rig.clap(), &parent));
  EXPECT_EQ(rig.host.count("gui.request_resize"), 0u);  // the scale stayed

  // Attaching can change the window's scale. The host must then be asked for the new pixel size,
  // 847 x 996 times 1.5, or its frame would no longer fit the editor.
  rig.window->scaleAfterAttach = 1.5;
  ASSERT_TRUE(rig.gui.set_parent(rig.clap(), &parent));
  const auto requests = rig.host.callsNamed("gui.request_resize");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].args, (std::vector<int64_t>{1271, 1494}));

  // The editor's own resize request, refused and accepted.
  rig.host.clearCalls();
  rig.window->calls.clear();
  // The host is asked first and the editor resizes only on a yes, so a refusal leaves the logical
  // size and the window as they were.
  rig.host.acceptResize = false;
  EXPECT_FALSE(rig.plugin().requestResize(1000, 1176));
  EXPECT_EQ(rig.logicalSize(), sizeText(847, 996));
  EXPECT_TRUE(rig.window->calls.empty());
  rig.host.acceptResize = true;
  EXPECT_TRUE(rig.plugin().requestResize(1000, 1176));
  EXPECT_EQ(rig.logicalSize(), sizeText(1000, 1176));
  EXPECT_EQ(rig.window->calls, (Calls{"setSize 1000 1176"}));
  ASSERT_EQ(rig.host.callsNamed("gui.request_resize").size(), 2u);
  EXPECT_EQ(rig.host.callsNamed("gui.request_resize")[1].args, (std::vector<int64_t>{1500, 1764}));
  EXPECT_FALSE(rig.plugin().requestResize(0, 500));
  EXPECT_FALSE(rig.plugin().requestResize(500, 0));

  // The braces name host extensions to withhold; without the gui one there is nobody to ask.
  GuiRig without(temp / "without", {CLAP_EXT_GUI});
  ASSERT_TRUE(without.create());
  EXPECT_FALSE(without.plugin().canRequestResize());
  EXPECT_FALSE(without.plugin().requestResize(1000, 1176));
  EXPECT_EQ(without.logicalSize(), sizeText(847, 996));
}

TEST_F(GuiHandlers, TheTickComesFromTheHostTimerOrTheWindowsOwn) {
  enum class HostTimer { Accepted, Refused, Absent };
  struct Row {
    const char* name;
    HostTimer host;
    bool windowTimer;
    bool created;
  };
  const Row rows[] = {
      {"host timer", HostTimer::Accepted, true, true},
      {"host refuses", HostTimer::Refused, true, true},
      {"host has none", HostTimer::Absent, true, true},
      {"neither", HostTimer::Refused, false, false},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GuiRig rig(temp / std::to_string(index++),
               row.host == HostTimer::Absent ? std::initializer_list<std::string_view>{CLAP_EXT_TIMER_SUPPORT}
                                             : std::initializer_list<std::string_view>{});
    rig.host.acceptTimer = row.host == HostTimer::Accepted;
    rig.prepare = [&](plimbtest::FakeWindow& w) {
      w.timerWorks = row.windowTimer;
      w.fd = 7;
    };
    ASSERT_EQ(rig.create(), row.created);
    const clap_plugin_timer_support_t& timers = editor::timerSupportExtension();
    // With no source for the tick, create fails and takes back what it had done: the descriptor it
    // registered is released, the window is deleted and both slots are null again.
    if (!row.created) {
      EXPECT_EQ(rig.slots().editor, nullptr);
      EXPECT_EQ(rig.slots().window, nullptr);
      EXPECT_TRUE(rig.windowDeleted);
      EXPECT_EQ(rig.slots().guiTimerId, CLAP_INVALID_ID);
      EXPECT_EQ(rig.host.count("posix_fd.register"), 1u);
      EXPECT_EQ(rig.host.count("posix_fd.unregister"), 1u);
      EXPECT_TRUE(rig.host.liveFds().empty());
      EXPECT_TRUE(rig.host.liveTimers().empty());
      EXPECT_FALSE(plugin::isFrontLinkWindow(&rig.plugin()));
      // The window is gone, so the checks below that use it must not run.
      continue;
    }
    if (row.host == HostTimer::Accepted) {
      const auto registered = rig.host.callsNamed("timer.register");
      ASSERT_EQ(registered.size(), 1u);
      EXPECT_EQ(registered[0].args[0], 15);
      EXPECT_EQ(rig.slots().guiTimerId, static_cast<clap_id>(registered[0].args[1]));
      EXPECT_FALSE(rig.window->timer);
      timers.on_timer(rig.clap(), rig.slots().guiTimerId + 1);
      EXPECT_EQ(rig.window->frames, 0);
      timers.on_timer(rig.clap(), rig.slots().guiTimerId);
      EXPECT_EQ(rig.window->frames, 1);
    } else {
      EXPECT_EQ(rig.slots().guiTimerId, CLAP_INVALID_ID);
      ASSERT_TRUE(rig.window->fireTimer());
      EXPECT_EQ(rig.window->frames, 1);
      // The window's own timer drives the frames here, so a host timer call is ignored: guiTimerId
      // holds the invalid id.
      timers.on_timer(rig.clap(), 1);
      EXPECT_EQ(rig.window->frames, 1);
    }
  }
}

TEST_F(GuiHandlers, TheHostsDescriptorReachesTheWindow) {
  GuiRig rig(temp.path());
  rig.prepare = [](plimbtest::FakeWindow& w) { w.fd = 7; };
  ASSERT_TRUE(rig.create());
  const auto registered = rig.host.callsNamed("posix_fd.register");
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0].args, (std::vector<int64_t>{7, CLAP_POSIX_FD_READ}));
  editor::posixFdSupportExtension().on_fd(rig.clap(), 7, CLAP_POSIX_FD_READ);
  EXPECT_EQ(rig.window->fdEvents, (std::vector<std::pair<int, std::uint32_t>>{{7, CLAP_POSIX_FD_READ}}));
  rig.destroy();
  editor::posixFdSupportExtension().on_fd(rig.clap(), 7, CLAP_POSIX_FD_READ);  // no window: nothing
  EXPECT_TRUE(rig.host.liveFds().empty());

  // A window without a descriptor registers none.
  GuiRig plain(temp / "plain");
  ASSERT_TRUE(plain.create());
  EXPECT_EQ(plain.host.count("posix_fd.register"), 0u);
}

TEST_F(GuiHandlers, DestroyUndoesCreateInOrder) {
  GuiRig rig(temp.path());
  rig.prepare = [](plimbtest::FakeWindow& w) { w.fd = 7; };
  ASSERT_TRUE(rig.create());
  ASSERT_TRUE(rig.gui.show(rig.clap()));
  ASSERT_TRUE(rig.setSize(1000, 1176));  // so that destroy stores a scale

  // At each call the window sees during destroy: what has been undone so far.
  Calls seen;
  plugin::Plugin& plugin = rig.plugin();
  // Set only after create, show and the resize, so that it sees destroy alone.
  rig.window->watch = [&](const std::string& call) {
    const plugin::GuiSlots& slots = rig.slots();
    // The list is shared, so it is read under its mutex; the lambda lets go of the lock before the
    // state below is gathered.
    const bool listed = [&] {
      plugin::LinkWindows& list = plugin::linkWindows();
      std::lock_guard lock(list.mutex);
      return std::find(list.windows.begin(), list.windows.end(), &plugin) != list.windows.end();
    }();
    std::ostringstream state;
    state << call << ": timers " << rig.host.liveTimers().size() << ", fds "
          << rig.host.liveFds().size() << ", listed " << listed << ", cancelled "
          << plugin.askState()->cancelRequested() << ", stored "
          << formant::state::readSettings(rig.settingsFolder(), "Settings.txt").editorSize
          << ", editor " << (slots.editor != nullptr);
    seen.push_back(state.str());
  };
  rig.destroy();
  // By the first call the host timer is already gone, so it can't tick while the rest is taken
  // apart. The descriptor goes next, then the instance leaves the link list and the ask is
  // cancelled, before the folder is looked up to store the scale. The scale is on disk before the
  // window dies, and the editor slot is still set at that point. 1000 / 706 / 1.2 = 1.1804 is
  // stored as 1.18.
  EXPECT_EQ(seen, (Calls{
                      "eventFd: timers 0, fds 1, listed 1, cancelled 0, stored 0, editor 1",
                      "settingsFolder: timers 0, fds 0, listed 0, cancelled 1, stored 0, editor 1",
                      "~FakeWindow: timers 0, fds 0, listed 0, cancelled 1, stored 1.18, editor 1",
                  }));
  EXPECT_TRUE(rig.windowDeleted);
  EXPECT_EQ(rig.slots().editor, nullptr);
  EXPECT_EQ(rig.slots().window, nullptr);
  EXPECT_EQ(rig.slots().guiTimerId, CLAP_INVALID_ID);
  rig.destroy();  // closed: nothing
  EXPECT_EQ(rig.host.count("timer.unregister"), 1u);
}

TEST_F(GuiHandlers, ShowAndHideMoveTheInstanceOnTheLinkList) {
  GuiRig rig(temp.path());
  EXPECT_FALSE(rig.gui.show(rig.clap()));
  EXPECT_FALSE(rig.gui.hide(rig.clap()));
  ASSERT_TRUE(rig.create());
  // create already put the instance on the list, so it is taken off to prove that show adds it
  // again.
  plugin::removeLinkWindow(&rig.plugin());
  rig.window->calls.clear();
  ASSERT_TRUE(rig.gui.show(rig.clap()));
  EXPECT_EQ(rig.window->calls, (Calls{"setVisible 1", "requestRedraw"}));
  EXPECT_TRUE(plugin::isFrontLinkWindow(&rig.plugin()));
  rig.window->calls.clear();
  ASSERT_TRUE(rig.gui.hide(rig.clap()));
  EXPECT_EQ(rig.window->calls, (Calls{"setVisible 0"}));  // 847 x 996 stores nothing
  EXPECT_FALSE(plugin::isFrontLinkWindow(&rig.plugin()));
  EXPECT_TRUE(rig.gui.set_transient(rig.clap(), nullptr) == false);
  rig.gui.suggest_title(rig.clap(), "ignored");
}

TEST_F(GuiHandlers, TheEditorScaleIsStoredWhenItChanged) {
  const std::string stored = "editor-size 1.18\n";
  {
    GuiRig rig(temp.path());
    ASSERT_TRUE(rig.create());
    rig.destroy();  // 847 / 706 / 1.2 is about 0.99976: nothing to store
    EXPECT_FALSE(std::filesystem::exists(rig.settingsFile()));

    ASSERT_TRUE(rig.create());
    ASSERT_TRUE(rig.setSize(1000, 1176));
    ASSERT_TRUE(rig.gui.hide(rig.clap()));
    EXPECT_EQ(readText(rig.settingsFile()), stored);
    EXPECT_DOUBLE_EQ(rig.slots().storedEditorScale, 1.18);
    // With the file gone, a write during destroy would show up as a new one.
    std::filesystem::remove(rig.settingsFile());
    rig.destroy();  // 1.1804 is within 0.001 of 1.18
    EXPECT_FALSE(std::filesystem::exists(rig.settingsFile()));
  }
  writeText(temp / "Settings" / "Settings.txt", stored);
  GuiRig next(temp.path());
  ASSERT_TRUE(next.create());
  // A new instance has no remembered size and opens from the stored scale alone: 1.2 x 1.18 =
  // 1.416, and 830 x 1.416 = 1175.28, hence 1175 where the first one had 1176.
  EXPECT_EQ(next.logicalSize(), sizeText(1000, 1175));
  EXPECT_EQ(next.hostSize(), "1000 x 1175");
}

// A plain file at the folder's path makes the write fail. storedEditorScale must stay 0.0 then: if
// it moved to 1.18, a later hide or destroy would find no change and not try again.
TEST_F(GuiHandlers, AFailedScaleWriteKeepsTheStoredScale) {
  GuiRig rig(temp.path());
  writeText(rig.settingsFolder(), "a file where the folder should be");
  ASSERT_TRUE(rig.create());
  EXPECT_EQ(rig.slots().storedEditorScale, 0.0);
  ASSERT_TRUE(rig.setSize(1000, 1176));
  ASSERT_TRUE(rig.gui.hide(rig.clap()));
  EXPECT_EQ(rig.slots().storedEditorScale, 0.0);
  EXPECT_EQ(readText(rig.settingsFolder()), "a file where the folder should be");
}

}  // namespace
