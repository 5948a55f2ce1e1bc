// The preset file dialogs under Wine: a helper thread finds the dialog by its title and presses
// OK or Cancel, while the test's thread runs the window's message loop.
#include "editor/win32/Win32DorvWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RecordingInput.h"
#include "WindowHarness.h"
#include "plugin/files/Utf8Path.h"

namespace {

namespace fs = std::filesystem;
using editor::Win32DorvWindow;
using plimbtest::RecordingInput;
using namespace std::chrono_literals;

// The process's own top-level window with the title: other test processes may show the same dialog.
HWND ownWindowTitled(const wchar_t* title) {
  struct Search {
    const wchar_t* title;
    HWND found = nullptr;
  } search{title};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t text[64] = {};
        GetWindowTextW(window, text, 64);
        if (process != GetCurrentProcessId() || wcscmp(text, s->title) != 0) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits on its own thread for a dialog with the title, runs `beforePress` once it shows, then
// presses the button (IDOK or IDCANCEL), again each second while the dialog stays. `found` tells
// whether the dialog showed. A dialog still showing after 20 s holds the test's thread in its own
// message loop: it is cancelled, and when even that does not close it the program ends failed.
class DialogPresser {
public:
  DialogPresser(const wchar_t* title, int button, std::function<void()> beforePress = {})
      : thread_([this, title, button, beforePress] {
          auto deadline = std::chrono::steady_clock::now() + 20s;
          auto nextPress = std::chrono::steady_clock::now();
          while (std::chrono::steady_clock::now() < deadline) {
            HWND dialog = ownWindowTitled(title);
            if (!dialog && found) return;  // pressed and closed
            if (dialog && !found) {
              found = true;
              if (beforePress) beforePress();
              std::this_thread::sleep_for(200ms);
            }
            if (dialog && std::chrono::steady_clock::now() >= nextPress) {
              PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
              nextPress = std::chrono::steady_clock::now() + 1s;
            }
            std::this_thread::sleep_for(20ms);
          }
          HWND stuck = ownWindowTitled(title);
          if (!stuck) return;
          std::fprintf(stderr, "the dialog did not close when pressed; cancelling it\n");
          PostMessageW(stuck, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
          PostMessageW(stuck, WM_CLOSE, 0, 0);
          for (int i = 0; i < 250 && ownWindowTitled(title); ++i) std::this_thread::sleep_for(20ms);
          if (!ownWindowTitled(title)) return;
          std::fprintf(stderr, "the dialog does not close: ending the test program\n");
          std::fflush(stderr);
          std::_Exit(1);
        }) {}
  ~DialogPresser() { thread_.join(); }
  std::atomic<bool> found{false};

private:
  std::thread thread_;
};

struct Chosen {
  std::vector<std::string> paths;
  editor::Window::TextCallback callback() {
    return [this](const std::string& path) { paths.push_back(path); };
  }
};

// Runs the thread's messages until the dialog was pressed and nothing is pending.
void runUntilPressed(DialogPresser& presser, Win32DorvWindow& window) {
  plimbtest::pumpUntil([&] { return presser.found && !window.pendingDialog; }, 20s);
  plimbtest::pumpUntil([] { return false; }, 300ms);
}

TEST(EditorPresetDialog, RefusedWithoutAWindowOrWhilePending) {
  RecordingInput input;
  Win32DorvWindow window(input);
  Chosen chosen;
  EXPECT_FALSE(window.presetFileDialog(true, "x", chosen.callback())) << "not attached";
  ASSERT_TRUE(window.attach(plimbtest::testParent().hwnd));
  ASSERT_TRUE(window.presetFileDialog(true, "Test One", chosen.callback()));
  Chosen dropped;
  EXPECT_FALSE(window.presetFileDialog(false, "", dropped.callback()));
  // The first request still runs and saves.
  auto started = std::chrono::steady_clock::now();
  {
    DialogPresser presser(L"Save Preset", IDOK);
    runUntilPressed(presser, window);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("one dialog: %.2f s\n", seconds);
  EXPECT_TRUE(dropped.paths.empty());
  ASSERT_EQ(chosen.paths.size(), 1u);
  fs::path path = formant::state::utf8ToPath(chosen.paths[0]);
  EXPECT_EQ(path.filename(), "Test One.ffpreset");
  EXPECT_EQ(path.parent_path(), window.userPresetFolder());
  EXPECT_TRUE(fs::is_directory(window.userPresetFolder())) << "made for the dialog";
  // In the lane, drive C: and so Documents are the private prefix's, not the user's.
  fs::path drive = plimbtest::laneFolder("WINEPREFIX", "/drive_c");
  if (!drive.empty()) {
    std::wstring folder = window.userPresetFolder().native();
    ASSERT_EQ(folder.substr(0, 3), L"C:\\");
    EXPECT_TRUE(fs::is_directory(drive / folder.substr(3)));
  }
}

TEST(EditorPresetDialog, CancelCallsNothing) {
  RecordingInput input;
  Win32DorvWindow window(input);
  ASSERT_TRUE(window.attach(plimbtest::testParent().hwnd));
  Chosen chosen;
  ASSERT_TRUE(window.presetFileDialog(false, "", chosen.callback()));
  {
    DialogPresser presser(L"Load Preset", IDCANCEL);
    runUntilPressed(presser, window);
    EXPECT_TRUE(presser.found);
  }
  EXPECT_TRUE(chosen.paths.empty());
}

TEST(EditorPresetDialog, NonAsciiNameIsTheChosenFile) {
  RecordingInput input;
  Win32DorvWindow window(input);
  ASSERT_TRUE(window.attach(plimbtest::testParent().hwnd));
  Chosen chosen;
  const std::string name = "Pr\xC3\xA9set \xE2\x98\xBA";
  ASSERT_TRUE(window.presetFileDialog(true, name, chosen.callback()));
  {
    DialogPresser presser(L"Save Preset", IDOK);
    runUntilPressed(presser, window);
  }
  ASSERT_EQ(chosen.paths.size(), 1u);
  fs::path path = formant::state::utf8ToPath(chosen.paths[0]);
  EXPECT_EQ(path.filename(), formant::state::utf8ToPath(name + ".ffpreset"));
  EXPECT_EQ(formant::state::pathToUtf8(path), chosen.paths[0]);
}

TEST(EditorPresetDialog, WindowClosedWhileTheDialogShowsCallsNothing) {
  RecordingInput input;
  auto window = std::make_unique<Win32DorvWindow>(input);
  ASSERT_TRUE(window->attach(plimbtest::testParent().hwnd));
  Chosen chosen;
  ASSERT_TRUE(window->presetFileDialog(true, "Closed", chosen.callback()));
  // A thread timer closes the window while the dialog's own loop runs; then OK is pressed.
  static Win32DorvWindow* closing = nullptr;
  static std::unique_ptr<Win32DorvWindow>* owner = nullptr;
  closing = window.get();
  owner = &window;
  UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (owner && owner->get() == closing) *owner = nullptr;  // runs the destructor
  });
  ASSERT_NE(timer, 0u);
  {
    DialogPresser presser(L"Save Preset", IDOK, [] { std::this_thread::sleep_for(400ms); });
    plimbtest::pumpUntil([&] { return presser.found && !window; }, 20s);
    plimbtest::pumpUntil([] { return false; }, 500ms);
  }
  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(chosen.paths.empty());
}

}  // namespace
