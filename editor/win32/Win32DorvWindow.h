// The editor's Windows window: a child of the host's window, fed with input by its window
// procedure, drawn by a GPU view. Only Windows sources include this header.
//
// Main thread only: the window, its timer map and the live-window count have no lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "editor/win32/PresetDialogRequest.h"
#include "editor/win32/Window.h"
#include "editor/win32/WindowInput.h"

namespace editor {

class GpuView;

inline constexpr wchar_t kEditorWindowClass[] = L"PlimbDorvEditor";
// Posted to the window to run its pending preset file dialog from the message loop.
inline constexpr UINT kRunDialogMessage = WM_APP + 1;

class Win32DorvWindow final : public Window {
public:
  // Counts the window and registers the window class for the first one.
  explicit Win32DorvWindow(WindowInput& editor);
  // Stops the timer, hands the view on, destroys the child window, and unregisters the class
  // after the last window.
  ~Win32DorvWindow() override;
  Win32DorvWindow(const Win32DorvWindow&) = delete;
  Win32DorvWindow& operator=(const Win32DorvWindow&) = delete;

  bool attach(void* parent) override;
  void setVisible(bool visible) override;
  bool spareQuery() override { return false; }
  void requestRedraw() override;
  void renderFrame() override;
  // A second call replaces the first timer: one timer per window.
  bool startTimer(std::function<void()> tick) override;
  bool animationPaused(bool) override { return false; }
  bool setScale(double scale) override;
  double scale() override { return currentScale; }
  bool mouseButtonHeld() override;
  void setSize(double width, double height) override;
  std::filesystem::path settingsFolder() override;
  void readClipboard(TextCallback callback) override;
  void writeClipboard(const std::string& text) override;
  bool openUrl(const std::string& url) override;
  std::filesystem::path userPresetFolder() override;
  bool presetFileDialog(bool save, const std::string& defaultName, TextCallback callback) override;
  bool moveToRecycleBin(const std::filesystem::path& path) override;
  bool capture(CaptureCallback callback) override;
  int eventFd() override { return -1; }
  void onFdEvent(int, std::uint32_t) override {}

  // One message for the window (WindowProc_win32.cpp); false leaves it to the default procedure.
  bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Posts the message on to the host's window, so that its shortcuts keep working.
  void forwardToParent(UINT message, WPARAM wParam, LPARAM lParam);

  WindowInput* editor;
  HWND hwnd = nullptr;                       // set when the window procedure sees its creation
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // false once closing
  std::unique_ptr<PresetDialogRequest> pendingDialog;
  std::unique_ptr<GpuView> view;             // handed to releaseGpuView when closing
  int backgroundPaints = 0;                  // paints of the plain background before a frame
  std::function<void()> timerCallback;
  UINT_PTR timerId = 0;
  double currentScale = 1.0;                 // device pixels per logical pixel
  bool scaleFromHost = false;                // attach keeps a host-given scale
  double logicalWidth = 847.0, logicalHeight = 996.0;
  bool pressed = false;                      // left button down here, mouse captured
  bool trackingLeave = false;
  std::uint32_t pendingHighSurrogate = 0;
  SwallowedKeys swallowedKeys;

private:
  // Resizes the child window to the logical size at the current scale.
  void resizeChild();
};

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The windows' own timers: runs the callback of the window the id belongs to, if any.
void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD);
std::map<UINT_PTR, Win32DorvWindow*>& timerWindows();
// The module holding this code (the plug-in, or a test executable).
HMODULE thisModule();
// Shift 1, Ctrl 2, Alt 4 from the thread's current key state.
int keyModifiers();
// Runs a preset file dialog owned by the window; the request is freed afterwards.
void runPresetFileDialog(HWND owner, std::unique_ptr<PresetDialogRequest> request);

}  // namespace editor
