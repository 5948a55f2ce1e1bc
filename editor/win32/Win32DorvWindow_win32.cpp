/*
 * Creates, sizes and tears down the child window and ties it to a GPU view. attach makes the
 * window first, then a WebGPU surface on its handle, then the view that draws to it. Logical size
 * and scale are stored apart, and resizeChild multiplies them whenever either changes. Timers here
 * belong to the thread, not to a window, so timerProc finds the owner through the map from
 * timerWindows.
 */
#include "editor/win32/Win32DorvWindow.h"

#include <shlobj.h>

#include <cmath>

#include "ask/HttpsGet.h"
#include "dorv/gpu/webgpu.h"
#include "dorv/log/Log.h"
#include "editor/win32/EditorLog.h"
#include "editor/Editor.h"
#include "editor/scene/GpuView.h"

namespace editor {

namespace {

// Counts window objects, attached or not: the class is registered when this leaves 0 and
// unregistered when it returns there.
int liveWindows = 0;

void registerWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Without this style the window procedure would get no double-click messages.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = thisModule();
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kEditorWindowClass;
  if (!RegisterClassExW(&windowClass)) {
    DWORD error = GetLastError();
    // A class already registered under this name is used as it stands. Other errors are only
    // logged here, and attach then fails at CreateWindowExW.
    if (error != ERROR_CLASS_ALREADY_EXISTS) {
      dorv::log(dorv::LogLevel::Error, "Plimb editor: RegisterClassExW failed (%lu)", error);
    }
  }
}

// The window's DPI, 0 when the system cannot tell (looked up at run time: older systems lack it).
UINT windowDpi(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static auto dpiForWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return dpiForWindow ? dpiForWindow(window) : 0;
}

// Rounded with halves away from zero.
int devicePixels(double logical, double scale) {
  // For example, 847 at scale 1.25 is 1058.75, which gives 1059.
  return static_cast<int>(std::lround(logical * scale));
}

}  // namespace

HMODULE thisModule() {
  HMODULE module = nullptr;
  // The reference count stays unchanged, so callers have nothing to free.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&thisModule)), &module);
  return module;
}

std::map<UINT_PTR, Win32DorvWindow*>& timerWindows() {
  static std::map<UINT_PTR, Win32DorvWindow*> windows;
  return windows;
}

// KillTimer does not remove timer messages already queued, so an id may arrive after its window
// has left the map; it is then ignored.
void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto& windows = timerWindows();
  auto found = windows.find(id);
  if (found != windows.end() && found->second->timerCallback) found->second->timerCallback();
}

std::unique_ptr<Window> createWindow(WindowInput& editor) {
  return std::make_unique<Win32DorvWindow>(editor);
}

Win32DorvWindow::Win32DorvWindow(WindowInput& input) : editor(&input) {
  keepLog();
  if (liveWindows++ == 0) registerWindowClass();
}

Win32DorvWindow::~Win32DorvWindow() {
  *alive = false;
  // The host may have destroyed the parent, and this child with it, so a non-null handle is tested
  // with IsWindow before use.
  const char* state = !hwnd ? "never attached" : IsWindow(hwnd) ? "alive" : "already destroyed";
  dorv::log(dorv::LogLevel::Info, "Plimb editor: closing window %p (%s)", static_cast<void*>(hwnd), state);
  if (timerId) {
    KillTimer(nullptr, timerId);
    timerWindows().erase(timerId);
    timerId = 0;
  }
  // The view goes before the window, because its surface was made on this window's handle.
  releaseGpuView(std::move(view));
  if (hwnd && IsWindow(hwnd)) {
    // DestroyWindow sends messages before it returns, so the user data is cleared first to keep
    // them from reaching an object being torn down.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
  }
  hwnd = nullptr;
  if (--liveWindows == 0) UnregisterClassW(kEditorWindowClass, thisModule());
}

bool Win32DorvWindow::attach(void* parent) {
  if (hwnd) {
    dorv::log(dorv::LogLevel::Error, "Plimb editor: attached twice");
    return false;
  }
  auto parentWindow = static_cast<HWND>(parent);
  if (!scaleFromHost) {
    // 120 DPI gives 1.25; an unknown DPI of 0 leaves the scale as it was.
    if (UINT dpi = windowDpi(parentWindow)) currentScale = dpi / 96.0;
  }
  HWND created = CreateWindowExW(0, kEditorWindowClass, L"Plimb",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                 devicePixels(logicalWidth, currentScale),
                                 devicePixels(logicalHeight, currentScale), parentWindow, nullptr,
                                 thisModule(), this);
  if (!created) {
    dorv::log(dorv::LogLevel::Error, "Plimb editor: CreateWindowExW failed (%lu)", GetLastError());
    // The window procedure may have set the handle during a creation that then failed. Left in
    // place, it would make the next attach count as a second one.
    hwnd = nullptr;
    return false;
  }
  hwnd = created;

  // A missing instance or surface does not fail the attach: the error is logged and the window
  // stays.
  WGPUSurface surface = nullptr;
  if (WGPUInstance instance = sharedInstance()) {
    WGPUSurfaceSourceWindowsHWND source{};
    source.hinstance = thisModule();
    source.hwnd = hwnd;
    WGPUSurfaceDescriptor descriptor{};
    descriptor.nextInChain = &source.chain;
    surface = wgpuInstanceCreateSurface(instance, &descriptor);
  }
  if (!surface) dorv::log(dorv::LogLevel::Error, "Plimb editor: no WebGPU surface for the window");
  releaseGpuView(std::move(view));
  // Only a real editor is painted; another window input (a test's) gets the empty canvases.
  view = acquireGpuView(dynamic_cast<Editor*>(editor), surface);
  // A window's view never draws offscreen: without a surface it draws nothing and presents
  // nothing, and the window keeps its plain background.
  if (!surface) view->renderer().setSurface(nullptr);
  view->setScale(static_cast<float>(currentScale));
  view->setSize(static_cast<float>(logicalWidth), static_cast<float>(logicalHeight));

  dorv::log(dorv::LogLevel::Info, "Plimb editor: window %p in %p at scale %.2f", static_cast<void*>(hwnd),
            parent, currentScale);
  return true;
}

void Win32DorvWindow::setVisible(bool visible) {
  if (!hwnd) return;
  // SW_SHOWNA shows the window without activating it, so the host keeps the focus.
  ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE);
  if (visible) UpdateWindow(hwnd);
}

void Win32DorvWindow::requestRedraw() {
  if (view) view->markDirty();
}

void Win32DorvWindow::renderFrame() {
  // IsWindowVisible is also false when a parent is hidden, so the view learns of that too.
  if (view) view->frame(hwnd && IsWindowVisible(hwnd));
}

bool Win32DorvWindow::startTimer(std::function<void()> tick) {
  if (timerId) {
    KillTimer(nullptr, timerId);
    timerWindows().erase(timerId);
    timerId = 0;
  }
  timerCallback = std::move(tick);
  // With no window given, SetTimer picks the id itself, and that id is the map key. Ticks come
  // only through message dispatch on this thread, so adding the entry afterwards is early enough.
  UINT_PTR id = SetTimer(nullptr, 0, 15, timerProc);
  if (!id) return false;
  timerId = id;
  timerWindows()[id] = this;
  return true;
}

bool Win32DorvWindow::setScale(double scale) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(scale > 0)) return false;
  currentScale = scale;
  scaleFromHost = true;
  resizeChild();
  if (view) view->setScale(static_cast<float>(scale));
  return true;
}

bool Win32DorvWindow::mouseButtonHeld() {
  // The 0x8000 bit means down at this moment; the low bit, an earlier press, is masked out.
  return ((GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON)) & 0x8000) != 0;
}

void Win32DorvWindow::setSize(double width, double height) {
  if (!(width > 0 && height > 0)) return;
  logicalWidth = width;
  logicalHeight = height;
  // The editor and the stored size change before resizeChild, since SetWindowPos sends its size
  // messages before it returns.
  editor->setViewSize(static_cast<float>(width), static_cast<float>(height));
  resizeChild();
  if (view) {
    view->setSize(static_cast<float>(width), static_cast<float>(height));
    view->markDirty();
  }
}

void Win32DorvWindow::resizeChild() {
  if (!hwnd) return;
  // SWP_NOMOVE makes the two zeros ignored, so the child keeps its position.
  SetWindowPos(hwnd, nullptr, 0, 0, devicePixels(logicalWidth, currentScale),
               devicePixels(logicalHeight, currentScale), SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

std::filesystem::path Win32DorvWindow::settingsFolder() { return plugin::appDataFolder(); }

std::filesystem::path Win32DorvWindow::userPresetFolder() { return documentsPresetFolder(); }

std::filesystem::path documentsPresetFolder() {
  PWSTR documents = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents)) && documents) {
    folder = std::filesystem::path(documents) / L"Plimb" / L"Presets";
  }
  // Runs on failure too; CoTaskMemFree accepts null.
  CoTaskMemFree(documents);
  return folder;
}

bool Win32DorvWindow::capture(CaptureCallback callback) {
  if (!view) return false;
  const bool accepted = view->capture(std::move(callback));
  // An accepted capture needs a frame to be drawn, even when nothing in the editor has changed.
  if (accepted) view->markDirty();
  return accepted;
}

}  // namespace editor
