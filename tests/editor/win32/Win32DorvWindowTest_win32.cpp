// The editor window under Wine: its class, attaching, the surface, size, timer and folders.
#include "editor/win32/Win32DorvWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingInput.h"
#include "WindowHarness.h"
#include "dorv/gpu/WebGpuSlots.h"
#include "editor/scene/GpuView.h"
#include "editor/scene/ModelLayer.h"

namespace {

namespace fs = std::filesystem;
using editor::Win32DorvWindow;
using plimbtest::LogRecorder;
using plimbtest::ParentWindow;
using plimbtest::RecordingInput;
using namespace std::chrono_literals;

// Drives real editor windows and checks them through Win32 queries, the lines a LogRecorder
// collects and the calls a RecordingInput gets. The window class and the timer table are shared by
// the whole process, so tests end a window's scope before checking that its entries are gone, and
// a window left over from one test would upset the next. Ticks arrive as thread messages, so
// waiting for them goes through pumpUntil. One surface test starts a copy of this program as a
// child, and an environment variable tells the two runs apart.
bool editorClassExists() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  return GetClassInfoExW(editor::thisModule(), editor::kEditorWindowClass, &info) != 0;
}

// GetWindowRect answers in screen coordinates and includes any border, so the size is the
// difference of the edges, not right and bottom themselves.
SIZE windowSize(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

TEST(EditorWindowClass, LivesWithTheWindows) {
  LogRecorder log;
  RecordingInput input;
  // Needs every earlier window of the process to be gone, or the class would still be registered
  // here.
  ASSERT_FALSE(editorClassExists());
  {
    auto window = editor::createWindow(input);
    EXPECT_TRUE(editorClassExists());
  }
  EXPECT_FALSE(editorClassExists());
  EXPECT_TRUE(log.has("Plimb editor: closing window ", " (never attached)"));

  auto first = std::make_unique<Win32DorvWindow>(input);
  auto second = std::make_unique<Win32DorvWindow>(input);
  // Only the last window may take the class with it: the second one is attached after this, which
  // needs the class still registered.
  first.reset();
  EXPECT_TRUE(editorClassExists()) << "closing the first of two windows keeps the class";
  ParentWindow& parent = plimbtest::testParent();
  EXPECT_TRUE(second->attach(parent.hwnd));
  second.reset();
  EXPECT_FALSE(editorClassExists());
  EXPECT_TRUE(log.has("Plimb editor: closing window ", " (alive)"));
  // A second window meets a class that is already there; that must not be logged as a failed
  // registration.
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("RegisterClassExW"), std::string::npos) << line;
}

TEST(EditorWindowClass, RegisteredBeforeTheFirstWindow) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = editor::windowProc;
  windowClass.hInstance = editor::thisModule();
  windowClass.lpszClassName = editor::kEditorWindowClass;
  // Registers the class under the same name, module and procedure as the editor's own, so the
  // window created below finds it taken and has to carry on with it.
  ASSERT_NE(RegisterClassExW(&windowClass), 0);
  // What the window's own registration then meets.
  EXPECT_EQ(RegisterClassExW(&windowClass), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  LogRecorder log;
  RecordingInput input;
  ParentWindow& parent = plimbtest::testParent();
  {
    Win32DorvWindow window(input);
    ASSERT_TRUE(window.attach(parent.hwnd));
    // SendMessageW calls the window procedure directly, without the queue, so the one recorded
    // call can be checked at once. It shows that a window of the class registered here still
    // reaches its input.
    SendMessageW(window.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(input.calls.size(), 1u);
  }
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("RegisterClassExW"), std::string::npos) << line;
  EXPECT_FALSE(editorClassExists()) << "the last window unregisters it";
  // Clears the class even when the expectation above failed, so that later tests start without it;
  // when it is already gone the call just fails.
  UnregisterClassW(editor::kEditorWindowClass, editor::thisModule());
}

TEST(EditorWindowAttach, SizeFromTheParentsDpiOrTheHostsScale) {
  LogRecorder log;
  RecordingInput input;
  ParentWindow& parent = plimbtest::testParent();
  ASSERT_NE(parent.hwnd, nullptr);
  {
    Win32DorvWindow window(input);
    ASSERT_TRUE(window.attach(parent.hwnd));
    EXPECT_EQ(GetParent(window.hwnd), parent.hwnd);
    EXPECT_EQ(window.scale(), 1.0) << "Wine's windows report 96 DPI";
    SIZE size = windowSize(window.hwnd);
    EXPECT_EQ(size.cx, 847);
    EXPECT_EQ(size.cy, 996);
    EXPECT_TRUE(log.has("Plimb editor: window ", " at scale 1.00"));

    // A second attach is refused even with the same valid parent, and the refusal is logged.
    EXPECT_FALSE(window.attach(parent.hwnd));
    EXPECT_TRUE(log.has("Plimb editor: attached twice"));
  }
  {
    Win32DorvWindow window(input);
    EXPECT_TRUE(window.setScale(1.5));
    // Zero and negative scales are refused and must leave the 1.5 in place. A scale set before
    // attaching then wins over the parent's DPI, which gave 1.0 in the block above.
    EXPECT_FALSE(window.setScale(0.0));
    EXPECT_FALSE(window.setScale(-1.0));
    ASSERT_TRUE(window.attach(parent.hwnd));
    EXPECT_EQ(window.scale(), 1.5);
    SIZE size = windowSize(window.hwnd);
    EXPECT_EQ(size.cx, 1271);  // 847 x 1.5 = 1270.5, half away from zero
    EXPECT_EQ(size.cy, 1494);
  }
}

TEST(EditorWindowAttach, InvalidParent) {
  LogRecorder log;
  RecordingInput input;
  Win32DorvWindow window(input);
  EXPECT_FALSE(window.attach(reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xDEAD0))));
  EXPECT_TRUE(log.has("Plimb editor: CreateWindowExW failed (1400)")) << "ERROR_INVALID_WINDOW_HANDLE";
  EXPECT_EQ(window.hwnd, nullptr);
}

// The test program copied alone into an empty folder: no WebGPU library beside it.
constexpr const char* kNoLibraryRun = "PLIMB_TEST_NO_WEBGPU_RUN";

// With the library beside the program the surface is made; in the child run without it, attaching
// goes on without one.
TEST(EditorWindowSurface, MadeFromTheWindow) {
  // Made before the window, so that it already listens when attach logs a missing surface.
  LogRecorder log;
  RecordingInput input;
  Win32DorvWindow window(input);
  EXPECT_TRUE(window.attach(plimbtest::testParent().hwnd));
  // Compares two truths: beside the library both are false, in the child run both are true. A
  // missing line in the child fails just as an unexpected one does here.
  EXPECT_EQ(log.has("Plimb editor: no WebGPU surface for the window"), std::getenv(kNoLibraryRun) != nullptr);
  // Tells the parent run that the child ran this test (its working folder is the copy's).
  if (std::getenv(kNoLibraryRun)) {
    // An empty marker file is enough. The exit code alone would not do, since a run whose filter
    // selects no test can also end with 0.
    if (std::FILE* ran = std::fopen("ran", "w")) std::fclose(ran);
  }
}

TEST(EditorWindowSurface, AttachWithoutTheLibraryInAChildRun) {
  if (std::getenv(kNoLibraryRun)) GTEST_SKIP() << "already the child";
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  // The process id keeps test processes running side by side out of each other's folder; a
  // leftover from an earlier process with the same id is removed first.
  fs::path folder = fs::path(temp) / ("plimb-no-webgpu-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::path copy = folder / fs::path(self).filename();
  fs::copy_file(self, copy);
  ASSERT_FALSE(fs::exists(folder / "webgpu_wrapper.dll"));

  // The child runs the one test in full, whatever shard this process is.
  std::wstring command = L"\"" + copy.wstring() +
                         L"\" --gtest_filter=EditorWindowSurface.MadeFromTheWindow";
  // The child inherits this process's environment, so the changes are made here. With 4 shards and
  // index 2 left set, the child's single test would fall to shard 0 and be skipped, yet the run
  // would succeed.
  SetEnvironmentVariableW(L"GTEST_TOTAL_SHARDS", nullptr);
  SetEnvironmentVariableW(L"GTEST_SHARD_INDEX", nullptr);
  SetEnvironmentVariableA(kNoLibraryRun, "1");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable buffer from data(). The
  // copy's folder becomes the working folder, where the marker file is then looked for.
  BOOL started = CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                folder.c_str(), &startup, &process);
  // Removed before the assertion below can return, so that later tests in this process do not take
  // themselves for the child.
  SetEnvironmentVariableA(kNoLibraryRun, nullptr);
  ASSERT_TRUE(started) << GetLastError();
  DWORD waited = WaitForSingleObject(process.hProcess, 60000);
  // A child that hangs is ended, so it cannot outlive the test; the initial 99 keeps the code a
  // failure if it cannot be read.
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Looked up before the folder is deleted. The expectations come last, so a failed one does not
  // leave the handles or the folder behind.
  bool ran = fs::exists(folder / "ran");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the child run did not end within a minute";
  EXPECT_EQ(code, 0u) << "the child run failed";
  EXPECT_TRUE(ran) << "the child run did not run the surface test";
}

// While it lives the library's surface call answers null, as for a window the GPU cannot draw
// into. The library is loaded first, so that loading does not fill the slot again.
class NoSurfaces {
public:
  NoSurfaces() : kept_(plimb_webgpu_wgpuInstanceCreateSurface) {
    plimb_webgpu_wgpuInstanceCreateSurface = reinterpret_cast<void*>(&noSurface);
  }
  ~NoSurfaces() { plimb_webgpu_wgpuInstanceCreateSurface = kept_; }
  // A copy's destructor would put the real call back while the original still counts on the null
  // one.
  NoSurfaces(const NoSurfaces&) = delete;
  NoSurfaces& operator=(const NoSurfaces&) = delete;

private:
  static WGPUSurface noSurface(WGPUInstance, const WGPUSurfaceDescriptor*) { return nullptr; }
  void* kept_;
};

TEST(EditorWindowSurface, WithoutOneNoFrameCountsAndTheBackgroundStays) {
  struct FlatModels {  // no model pipelines: the first frame is not held back
    // Declared ahead of the window, so the setting is undone after the window is gone, also when
    // an assertion returns early.
    FlatModels() { editor::ModelLayer::holdNotReady(true); }
    ~FlatModels() { editor::ModelLayer::holdNotReady(false); }
  } flat;
  ASSERT_NE(editor::sharedInstance(), nullptr);
  LogRecorder log;
  RecordingInput input;
  {
    Win32DorvWindow window(input);
    {
      // Covers only the attach, where the surface is asked for; the slot holds the real call again
      // before any frame is drawn.
      NoSurfaces none;
      ASSERT_TRUE(window.attach(plimbtest::testParent().hwnd));
    }
    ASSERT_NE(window.view, nullptr);
    // Ready, then a few more ticks: a view that drew offscreen would have shown its first frame.
    ASSERT_TRUE(plimbtest::pumpUntil([&] {
      // The state moves on only as frames are rendered and messages pumped, so the condition does
      // both until it leaves 0. The check after the loop tells 1, ready, from an error.
      window.renderFrame();
      return window.view->renderer().state() != 0;
    }, 60000ms));
    ASSERT_EQ(window.view->renderer().state(), 1) << window.view->renderer().errorText();
    for (int i = 0; i < 5; ++i) window.renderFrame();
    EXPECT_FALSE(window.view->firstFrameShown());
    EXPECT_EQ(window.view->framesPresented(), 0);
    EXPECT_FALSE(log.has("Plimb editor: first frame on tick "));
    int errors = 0;
    for (const std::string& line : log.lines()) errors += line.rfind("Plimb editor: no WebGPU surface", 0) == 0;
    // Exactly one line: the missing surface is reported when attaching and not again on each
    // frame.
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(window.capture([](std::uint32_t, std::uint32_t, std::vector<std::uint8_t>) {}));

    // Whatever covered the window, a paint brings the plain background back.
    HDC dc = GetDC(window.hwnd);
    RECT client{};
    GetClientRect(window.hwnd, &client);
    // Black differs from the expected background, so the pixel read later can only match if the
    // window has painted over it.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window.hwnd, dc);
    const int backgrounds = window.backgroundPaints;
    InvalidateRect(window.hwnd, nullptr, FALSE);
    // InvalidateRect only marks the area; UpdateWindow sends WM_PAINT at once, so the counter and
    // the pixel can be read without pumping messages.
    UpdateWindow(window.hwnd);
    EXPECT_GT(window.backgroundPaints, backgrounds);
    dc = GetDC(window.hwnd);
    COLORREF colour = GetPixel(dc, 10, 10);
    ReleaseDC(window.hwnd, dc);
    EXPECT_EQ(colour, RGB(19, 0, 30)) << std::hex << colour;
  }
  editor::deleteKeptGpuView();
}

TEST(EditorWindowSize, BothSidesPositive) {
  RecordingInput input;
  ParentWindow& parent = plimbtest::testParent();
  Win32DorvWindow window(input);
  ASSERT_TRUE(window.attach(parent.hwnd));
  window.setSize(0, 500);
  window.setSize(500, -1);
  // A size with one bad side is dropped whole: neither the input nor the window sees the good
  // side, and the width stays 847.
  EXPECT_TRUE(input.calls.empty());
  EXPECT_EQ(windowSize(window.hwnd).cx, 847);
  window.setSize(1000, 1176);
  EXPECT_EQ(input.calls, std::vector<std::string>{"setViewSize(1000, 1176)"});
  SIZE size = windowSize(window.hwnd);
  EXPECT_EQ(size.cx, 1000);
  EXPECT_EQ(size.cy, 1176);
}

TEST(EditorWindowTimer, TicksAndItsRate) {
  RecordingInput input;
  Win32DorvWindow window(input);
  int ticks = 0;
  // Started without attaching: the timer does not need the window's handle.
  ASSERT_TRUE(window.startTimer([&] { ++ticks; }));
  EXPECT_TRUE(plimbtest::pumpUntil([&] { return ticks >= 3; }, 2s)) << ticks << " ticks";

  // The rate, for the record: the timer asks for 15 ms.
  int from = ticks;
  // Only printed, not checked, since the rate depends on the machine: 30 ticks in 0.5 s would read
  // 60.0.
  auto start = std::chrono::steady_clock::now();
  plimbtest::pumpUntil([] { return false; }, 500ms);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("editor window timer: %.1f ticks a second\n", (ticks - from) / seconds);
}

TEST(EditorWindowTimer, ASecondTimerReplacesTheFirst) {
  RecordingInput input;
  int first = 0, second = 0;
  UINT_PTR firstId = 0;
  {
    Win32DorvWindow window(input);
    ASSERT_TRUE(window.startTimer([&] { ++first; }));
    firstId = window.timerId;
    ASSERT_TRUE(plimbtest::pumpUntil([&] { return first >= 1; }, 2s));
    ASSERT_TRUE(window.startTimer([&] { ++second; }));
    // One entry, under the new id: starting again must remove the first timer's entry and not
    // merely add another.
    EXPECT_EQ(editor::timerWindows().size(), 1u);
    EXPECT_EQ(editor::timerWindows().count(window.timerId), 1u);
    // Read before any further message is dispatched, so a later rise could only come from the
    // replaced timer.
    int firstSeen = first;
    EXPECT_TRUE(plimbtest::pumpUntil([&] { return second >= 3; }, 2s)) << second << " ticks";
    EXPECT_EQ(first, firstSeen) << "the first timer ran on";
    // The system may hand the same id out again, and the call would then rightly run the second
    // timer. Only a differing id can stand for a late tick of the first.
    if (firstId != window.timerId) {
      editor::timerProc(nullptr, WM_TIMER, firstId, 0);
      EXPECT_EQ(first, firstSeen);
    }
  }
  // The window is gone: its id runs nothing.
  EXPECT_TRUE(editor::timerWindows().empty());
  int secondSeen = second;
  // Acts out a tick that arrives after its window was destroyed: the lookup must find nothing
  // instead of reaching the dead window.
  editor::timerProc(nullptr, WM_TIMER, firstId, 0);
  plimbtest::pumpUntil([] { return false; }, 50ms);
  EXPECT_EQ(second, secondSeen);
}

TEST(EditorWindowServices, FoldersAndButtons) {
  RecordingInput input;
  Win32DorvWindow window(input);
  fs::path settings = window.settingsFolder();
  EXPECT_EQ(settings.filename(), "Plimb");
  EXPECT_EQ(settings.parent_path().filename(), "Roaming");
  EXPECT_EQ(settings.parent_path().parent_path().filename(), "AppData");
  // The dialog tests may have made the folder already.
  bool presetsExisted = fs::exists(editor::documentsPresetFolder());
  // Asking for the path must not create the folder, so its existence is compared with what it was
  // before and not with a fixed answer.
  fs::path presets = window.userPresetFolder();
  EXPECT_EQ(presets.filename(), "Presets");
  EXPECT_EQ(presets.parent_path().filename(), "Plimb");
  EXPECT_EQ(presets.parent_path().parent_path().filename(), "Documents");
  EXPECT_EQ(fs::exists(presets), presetsExisted) << "not made by asking";
  EXPECT_FALSE(window.mouseButtonHeld());
  EXPECT_FALSE(window.spareQuery());
  EXPECT_FALSE(window.animationPaused(true));
  EXPECT_EQ(window.eventFd(), -1);
  // This window was never attached, so there is no frame to hand over and the request is refused.
  EXPECT_FALSE(window.capture([](std::uint32_t, std::uint32_t, std::vector<std::uint8_t>) {}));
}

}  // namespace
