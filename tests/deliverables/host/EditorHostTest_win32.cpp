// The finished plug-in in a host of our own: plimb.clap loaded as a host loads it, its editor
// opened in a top-level window of ours, ticked by a host timer, drawn, captured, edited with real
// window messages, undone with Ctrl+Z, and opened and closed again twenty times. Windows only (the
// editor's window is a Win32 child window); runs under Wine with the lane's X display.
//
// The host offers the GUI extension (accepting resize requests), timer support (a thread timer of
// the host thread calls on_timer), params (request_flush makes the host flush, recording what the
// plug-in sends) and the log.
#include <windows.h>

#include <psapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "FrameCompare.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/controls/DialGeometry.h"
#include "editor/EyesOpen.h"
#include "engine/ParamIds.h"
#include "plugin/clap/Clap.h"
#include "plugin/clap/PlimbPreview.h"
#include "plugin/support/FakeHost.h"
#include "tools/plimb-render/ClapModule.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWidth = 847;
constexpr int kHeight = 996;
constexpr clap_id kCutoff = formant::kIdCutoff;

// The editor's log file in the user's settings folder; the test reads what it appends.
fs::path editorLogPath() {
  PWSTR folder = nullptr;
  fs::path path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) && folder) {
    path = fs::path(folder) / L"Plimb" / L"editor.log";
  }
  CoTaskMemFree(folder);
  return path;
}

std::uintmax_t sizeOf(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

// How often `text` occurs in `haystack`.
int occurrences(const std::string& haystack, const std::string& text) {
  int count = 0;
  for (auto at = haystack.find(text); at != std::string::npos; at = haystack.find(text, at + text.size())) ++count;
  return count;
}

std::size_t privateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof(counters));
  // Wine leaves PrivateUsage at zero; PagefileUsage is the same commit charge on Windows.
  return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

// One event the plug-in sent through flush.
struct SentEvent {
  std::uint16_t type;
  clap_id param;
  double value;
};

// The events as "type:param=value" texts, for failure messages.
std::string describe(const std::vector<SentEvent>& events) {
  std::ostringstream text;
  for (const SentEvent& event : events) text << event.type << ":" << event.param << "=" << event.value << " ";
  return text.str();
}

// A top-level window of the test's own class: the editor's parent.
class ParentWindow {
public:
  ParentWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PlimbTestHostWindow";
    RegisterClassExW(&windowClass);
    RECT frame{0, 0, kWidth, kHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    hwnd_ = CreateWindowExW(0, L"PlimbTestHostWindow", L"Plimb host test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                            0, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  ~ParentWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  HWND hwnd() const { return hwnd_; }

private:
  HWND hwnd_ = nullptr;
};

// The host: the module, the plug-in and its extensions, the timer and the flush.
class Host {
public:
  explicit Host(const std::string& path) : path_(path) {}

  // Loads the module, initialises the entry and creates the plug-in; the failure's reason in
  // `error`.
  bool load(std::string& error) {
    module_ = render::ClapModule::open(path_, error);
    if (!module_) return false;
    if (!module_->entry().init(path_.c_str())) return error = "the entry's init failed", false;
    entryInitialised_ = true;
    auto* factory = static_cast<const clap_plugin_factory_t*>(module_->entry().get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory || factory->get_plugin_count(factory) < 1) return error = "no plug-in factory", false;
    const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
    plugin_ = factory->create_plugin(factory, fake_.host(), descriptor->id);
    if (!plugin_ || !plugin_->init(plugin_)) return error = "the plug-in did not initialise", false;
    gui_ = static_cast<const clap_plugin_gui_t*>(plugin_->get_extension(plugin_, CLAP_EXT_GUI));
    timer_ = static_cast<const clap_plugin_timer_support_t*>(plugin_->get_extension(plugin_, CLAP_EXT_TIMER_SUPPORT));
    params_ = static_cast<const clap_plugin_params_t*>(plugin_->get_extension(plugin_, CLAP_EXT_PARAMS));
    preview_ = static_cast<const plimb_plugin_preview_t*>(plugin_->get_extension(plugin_, PLIMB_EXT_PREVIEW));
    if (!gui_ || !timer_ || !params_ || !preview_) return error = "an extension is missing", false;
    current_ = this;
    hostTimer_ = SetTimer(nullptr, 0, 15, &Host::onHostTimer);
    return true;
  }

  // Destroys the plug-in, deinitialises the entry and unloads the module.
  void unload() {
    if (hostTimer_) KillTimer(nullptr, hostTimer_);
    hostTimer_ = 0;
    if (plugin_) plugin_->destroy(plugin_);
    plugin_ = nullptr;
    if (entryInitialised_) module_->entry().deinit();
    entryInitialised_ = false;
    module_.reset();
    current_ = nullptr;
  }

  ~Host() { unload(); }

  const clap_plugin_t* plugin() const { return plugin_; }
  const clap_plugin_gui_t* gui() const { return gui_; }
  const plimb_plugin_preview_t* preview() const { return preview_; }
  plimbtest::FakeHost& fake() { return fake_; }
  const std::vector<SentEvent>& sent() const { return sent_; }

  double value(clap_id id) const {
    double value = NAN;
    params_->get_value(plugin_, id, &value);
    return value;
  }

  // Runs the thread's messages (and with them the host timer) until `done` or the time is up.
  bool pumpUntil(const std::function<bool()>& done, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      // One message at a time: where a frame takes longer to draw than a timer's period (a slow
      // software adapter), the queue never runs empty, and draining it first would never end.
      MSG message;
      const bool took = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
      if (took) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      serve();
      if (done && done()) return true;
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      if (!took) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 15)), QS_ALLINPUT);
      }
    }
  }
  void pumpFor(milliseconds time) { pumpUntil({}, time); }

private:
  // The host timer: every timer the plug-in registered gets its call.
  static void CALLBACK onHostTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (!current_ || !current_->plugin_) return;
    for (clap_id id : current_->fake_.liveTimers()) current_->timer_->on_timer(current_->plugin_, id);
  }

  // Answers the plug-in's requests for a main-thread callback and for a flush.
  void serve() {
    const std::size_t callbacks = fake_.count("host.request_callback");
    if (callbacks != callbacksServed_) {
      callbacksServed_ = callbacks;
      plugin_->on_main_thread(plugin_);
    }
    const std::size_t flushes = fake_.count("params.request_flush");
    if (flushes != flushesServed_) {
      flushesServed_ = flushes;
      clap_input_events_t in{nullptr, [](const clap_input_events_t*) -> uint32_t { return 0; },
                             [](const clap_input_events_t*, uint32_t) -> const clap_event_header_t* { return nullptr; }};
      clap_output_events_t out{this, &Host::record};
      params_->flush(plugin_, &in, &out);
    }
  }

  static bool record(const clap_output_events_t* list, const clap_event_header_t* event) {
    auto* host = static_cast<Host*>(list->ctx);
    if (event->space_id != CLAP_CORE_EVENT_SPACE_ID) return true;
    if (event->type == CLAP_EVENT_PARAM_VALUE) {
      const auto* value = reinterpret_cast<const clap_event_param_value_t*>(event);
      host->sent_.push_back({event->type, value->param_id, value->value});
    } else if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END) {
      const auto* gesture = reinterpret_cast<const clap_event_param_gesture_t*>(event);
      host->sent_.push_back({event->type, gesture->param_id, 0.0});
    }
    return true;
  }

  static inline Host* current_ = nullptr;
  std::string path_;
  plimbtest::FakeHost fake_{CLAP_VERSION, "Plimb test host"};
  std::unique_ptr<render::ClapModule> module_;
  bool entryInitialised_ = false;
  const clap_plugin_t* plugin_ = nullptr;
  const clap_plugin_gui_t* gui_ = nullptr;
  const clap_plugin_timer_support_t* timer_ = nullptr;
  const clap_plugin_params_t* params_ = nullptr;
  const plimb_plugin_preview_t* preview_ = nullptr;
  UINT_PTR hostTimer_ = 0;
  std::size_t callbacksServed_ = 0;
  std::size_t flushesServed_ = 0;
  std::vector<SentEvent> sent_;
};

// The editor log's text appended since the test began.
class LogTail {
public:
  LogTail() : path_(editorLogPath()), start_(sizeOf(path_)) {}
  std::string text() const {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start_));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int count(const std::string& line) const { return occurrences(text(), line); }

private:
  fs::path path_;
  std::uintmax_t start_;
};

constexpr char kFirstFrame[] = "Plimb editor: first frame on tick";
constexpr char kNoSurface[] = "Plimb editor: No compatible surface format";
constexpr char kModelsCompiled[] = "Plimb editor: the 3D models' pipelines compiled in";

// Wine before 9 cannot draw Vulkan into a child window, which the editor's window is: its
// surface has no formats, so the editor never shows a frame there. Empty elsewhere.
std::string childWindowVulkanMissing() {
  using Version = const char*(__cdecl*)();
  const auto version = reinterpret_cast<Version>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
  if (!version) return {};
  const std::string text = version();
  if (std::atoi(text.c_str()) >= 9) return {};
  return "Wine " + text + " cannot draw Vulkan into a child window";
}

// Creates, parents and shows the editor, then ticks until it logs its first frame (at most 10 s),
// or, when `surfaceless`, until its renderer finds no surface format. The milliseconds from create
// to then, or -1.
double openEditor(Host& host, HWND parent, const LogTail& log, bool surfaceless) {
  const char* awaited = surfaceless ? kNoSurface : kFirstFrame;
  const int before = log.count(awaited);
  const auto start = Clock::now();
  const clap_plugin_t* plugin = host.plugin();
  if (!host.gui()->create(plugin, CLAP_WINDOW_API_WIN32, false)) return -1;
  clap_window_t window{};
  window.api = CLAP_WINDOW_API_WIN32;
  window.win32 = parent;
  if (!host.gui()->set_parent(plugin, &window) || !host.gui()->show(plugin)) return -1;
  if (!host.pumpUntil([&] { return log.count(awaited) > before; }, milliseconds(10000))) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void closeEditor(Host& host) {
  host.gui()->hide(host.plugin());
  host.gui()->destroy(host.plugin());
  host.pumpFor(milliseconds(30));
}

HWND editorWindow(HWND parent) { return FindWindowExW(parent, nullptr, L"PlimbDorvEditor", nullptr); }

bool editorClassRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  return GetClassInfoExW(GetModuleHandleW(L"plimb.clap"), L"PlimbDorvEditor", &info) != 0;
}

LPARAM at(POINT point) { return MAKELPARAM(point.x, point.y); }

// Puts the cursor on `point` of the window (so the window sees the pointer inside it, as a user's
// drag would), then posts the mouse message there.
void postMouse(HWND window, UINT message, WPARAM keys, POINT point) {
  POINT screen = point;
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
  PostMessageW(window, message, keys, at(point));
}

// Cutoff's knob centre in the window: the base theme's place fitted into the editor's window.
POINT cutoffCentre() {
  const editor::EditorFit fit = editor::fitEditor(float(kWidth), float(kHeight));
  const dorv::ui::Point centre = editor::dialCentre(0);
  return {LONG(std::lround(fit.offsetX + centre.x * fit.scale)), LONG(std::lround(fit.offsetY + centre.y * fit.scale))};
}

// Ticks until the models' pipelines have compiled (seconds on a slow software adapter), then a
// second more (the models' fade-in has ended) and on to a stretch without a blink (the reference
// has open eyes), then the frame through the preview extension, saved and compared with the
// reference.
void captureAndCompare(Host& host, const LogTail& log) {
  ASSERT_TRUE(host.pumpUntil([&] { return log.count(kModelsCompiled) > 0; }, milliseconds(60000)))
      << "the models' pipelines did not compile within 60 s; the log:\n" << log.text();
  host.pumpFor(milliseconds(1000));
  ASSERT_TRUE(host.pumpUntil([] { return plimbtest::eyesOpenFor(milliseconds(2000)); }, milliseconds(6000)));
  dorv::test::CapturedFrame frame;
  auto onFrame = [](void* context, const uint8_t* rgba, uint32_t width, uint32_t height) {
    auto* captured = static_cast<dorv::test::CapturedFrame*>(context);
    captured->width = width;
    captured->height = height;
    captured->pixels.assign(rgba, rgba + std::size_t{width} * height * 4);
    captured->done = true;
  };
  ASSERT_TRUE(host.preview()->capture(host.plugin(), &frame, onFrame));
  ASSERT_TRUE(host.pumpUntil([&] { return frame.done; }, milliseconds(5000)));
  ASSERT_EQ(frame.width, std::uint32_t(kWidth));
  ASSERT_EQ(frame.height, std::uint32_t(kHeight));
  EXPECT_TRUE(dorv::test::saveCapture("host-editor", frame));
  plimbtest::compareWithReferenceFile(frame, std::string(PLIMB_EDITOR_REFERENCE_DIR) + "/" + PLIMB_HOST_REFERENCE,
                                      "host-editor-difference");
}

TEST(EditorInAHost, OpensDrawsEditsUndoesAndReopens) {
  LogTail log;
  Host host(PLIMB_CLAP_PATH);
  std::string error;
  ASSERT_TRUE(host.load(error)) << error;
  ParentWindow ownParent;
  ASSERT_NE(ownParent.hwnd(), nullptr);
  // Wine before 9 draws Vulkan only into windows whose parent is the desktop, so there the
  // editor's window is given the desktop as its host window.
  const HWND parent = childWindowVulkanMissing().empty() ? ownParent.hwnd() : GetDesktopWindow();
  // The cursor away from the editor, which would otherwise show a hover in the captured frame.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);

  // The first open: a new device, drawn within 10 s. Where the platform cannot draw into the
  // editor's window, the steps without frames still run and the test ends as skipped.
  const double firstOpen = openEditor(host, parent, log, false);
  const std::string limitation = firstOpen < 0 && log.count(kNoSurface) > 0 ? childWindowVulkanMissing() : "";
  const bool surfaceless = !limitation.empty();
  if (surfaceless) {
    std::printf("no frames: %s\n", limitation.c_str());
  } else {
    ASSERT_GE(firstOpen, 0) << "no first frame within 10 s; the log:\n" << log.text();
    std::printf("create to first frame, first open: %.0f ms\n", firstOpen);
    captureAndCompare(host, log);
    if (HasFatalFailure()) return;
  }

  // Drag Cutoff downwards (a fresh plug-in's Cutoff is at its top): gesture begin, changed
  // values, gesture end.
  HWND child = editorWindow(parent);
  ASSERT_NE(child, nullptr);
  const double start = host.value(kCutoff);
  POINT point = cutoffCentre();
  postMouse(child, WM_MOUSEMOVE, 0, point);
  host.pumpFor(milliseconds(30));
  postMouse(child, WM_LBUTTONDOWN, MK_LBUTTON, point);
  host.pumpFor(milliseconds(30));
  for (int i = 0; i < 10; ++i) {
    point.y += 10;
    postMouse(child, WM_MOUSEMOVE, MK_LBUTTON, point);
    host.pumpFor(milliseconds(30));
  }
  postMouse(child, WM_LBUTTONUP, 0, point);
  host.pumpFor(milliseconds(100));

  const auto& sent = host.sent();
  auto find = [&](std::uint16_t type, std::size_t from, const std::function<bool(const SentEvent&)>& also = {}) {
    for (std::size_t i = from; i < sent.size(); ++i) {
      if (sent[i].type == type && sent[i].param == kCutoff && (!also || also(sent[i]))) return i;
    }
    return sent.size();
  };
  const std::size_t begin = find(CLAP_EVENT_PARAM_GESTURE_BEGIN, 0);
  const std::size_t changed =
      find(CLAP_EVENT_PARAM_VALUE, begin, [&](const SentEvent& event) { return event.value != start; });
  const std::size_t end = find(CLAP_EVENT_PARAM_GESTURE_END, changed);
  ASSERT_LT(begin, sent.size()) << "no gesture begin for Cutoff";
  ASSERT_LT(changed, sent.size()) << "no changed Cutoff value after the gesture began; sent: " << describe(sent)
                                   << "; now " << host.value(kCutoff) << " from " << start;
  ASSERT_LT(end, sent.size()) << "no gesture end after the change";
  double last = start;
  for (std::size_t i = 0; i < end; ++i) {
    if (sent[i].type == CLAP_EVENT_PARAM_VALUE && sent[i].param == kCutoff) last = sent[i].value;
  }
  EXPECT_EQ(host.value(kCutoff), last);
  std::printf("Cutoff dragged from %.6f to %.6f\n", start, last);

  // Ctrl+Z: Cutoff back at its start value.
  const std::size_t beforeUndo = sent.size();
  BYTE keys[256] = {};
  keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
  SetKeyboardState(keys);
  PostMessageW(child, WM_KEYDOWN, 'Z', 1);
  PostMessageW(child, WM_KEYUP, 'Z', 1 | (1u << 30) | (1u << 31));
  host.pumpFor(milliseconds(200));
  BYTE none[256] = {};
  SetKeyboardState(none);
  const std::size_t undone = find(CLAP_EVENT_PARAM_VALUE, beforeUndo,
                                  [&](const SentEvent& event) { return std::abs(event.value - start) <= 1e-9; });
  EXPECT_LT(undone, sent.size()) << "no value event brought Cutoff back";
  EXPECT_NEAR(host.value(kCutoff), start, 1e-9);

  closeEditor(host);
  EXPECT_FALSE(editorClassRegistered());
  EXPECT_TRUE(host.fake().liveTimers().empty());

  // Twenty more rounds, each on the kept device.
  std::size_t afterFifth = 0;
  double keptOpen = 0;
  for (int round = 1; round <= 20; ++round) {
    const double open = openEditor(host, parent, log, surfaceless);
    ASSERT_GE(open, 0) << "round " << round << ": no first frame within 10 s";
    if (round == 1) keptOpen = open;
    closeEditor(host);
    EXPECT_FALSE(editorClassRegistered()) << "round " << round;
    EXPECT_TRUE(host.fake().liveTimers().empty()) << "round " << round;
    const std::size_t bytes = privateBytes();
    std::printf("round %d: private bytes %zu\n", round, bytes);
    if (round == 5) afterFifth = bytes;
    if (round == 20) {
      const double grown = double(bytes) - double(afterFifth);
      std::printf("private bytes from round 5 to 20: %+.0f\n", grown);
      // The bound holds for rounds on the kept device; without a surface every round makes and
      // fails a whole new device, whose cost is only printed. Only growth counts: Wine's heap
      // may hand back memory once between rounds (7 MB was seen after round 5).
      if (!surfaceless) EXPECT_LE(grown, 1024.0 * 1024.0);
    }
  }
  if (!surfaceless) {
    std::printf("create to first frame, kept device: %.0f ms\n", keptOpen);
    EXPECT_EQ(log.count("Plimb editor: drawing with a new device"), 1) << log.text();
    EXPECT_EQ(log.count("Plimb editor: drawing with the kept device"), 20) << log.text();
  }

  // A clean unload: the module is gone.
  host.unload();
  EXPECT_EQ(GetModuleHandleW(L"plimb.clap"), nullptr);
  if (surfaceless) GTEST_SKIP() << "no frame, capture or kept device: " << limitation;
}

// The product's failure path where Vulkan cannot draw into a child window (Wine before 9, in a
// window of the host's own): the editor opens, logs its renderer's failure once, keeps its plain
// background and closes cleanly.
TEST(EditorInAHost, WithoutASurfaceTheEditorKeepsItsBackground) {
  const std::string limitation = childWindowVulkanMissing();
  if (limitation.empty()) GTEST_SKIP() << "this platform draws into child windows";
  LogTail log;
  Host host(PLIMB_CLAP_PATH);
  std::string error;
  ASSERT_TRUE(host.load(error)) << error;
  ParentWindow parent;
  ASSERT_GE(openEditor(host, parent.hwnd(), log, true), 0) << "no renderer failure logged; the log:\n" << log.text();
  host.pumpFor(milliseconds(500));
  EXPECT_EQ(log.count(kNoSurface), 1) << log.text();
  EXPECT_EQ(log.count(kFirstFrame), 0) << log.text();
  HWND child = editorWindow(parent.hwnd());
  ASSERT_NE(child, nullptr);
  InvalidateRect(child, nullptr, FALSE);
  host.pumpFor(milliseconds(100));
  HDC dc = GetDC(child);
  const COLORREF colour = GetPixel(dc, kWidth / 2, 300);
  ReleaseDC(child, dc);
  EXPECT_EQ(colour, RGB(19, 0, 30));
  closeEditor(host);
  EXPECT_FALSE(editorClassRegistered());
  host.unload();
  EXPECT_EQ(GetModuleHandleW(L"plimb.clap"), nullptr);
}

}  // namespace
