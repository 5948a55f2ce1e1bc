// What the Windows window tests run the editor window in: a top-level parent window of the
// test's own class that records the messages it gets, a recording log sink, the thread's key
// state, message pumps that always end by a deadline, and the lane's private folders. Windows only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "dorv/log/Log.h"
#include "editor/win32/EditorLog.h"

namespace plimbtest {

// A folder of the lane's private Wine state (wine-run.sh keeps its prefix and home under the
// build's wine folder) seen through drive Z:: the Unix path in the environment variable, then
// `rest`. Empty when the test runs elsewhere.
inline std::filesystem::path laneFolder(const char* variable, const std::string& rest) {
  const char* unix = std::getenv(variable);
  if (!unix || unix[0] != '/' || !std::strstr(unix, "/wine/")) return {};
  std::string path = "Z:" + std::string(unix) + rest;
  std::replace(path.begin(), path.end(), '/', '\\');
  return std::filesystem::path(path);
}

// Collects every log line while it lives; the standard streams get them again afterwards.
class LogRecorder {
public:
  LogRecorder() {
    // The first window of the process installs the log file's sink: do that first, so this one stays.
    editor::keepLog();
    dorv::logConfig().setSink([this](dorv::LogLevel, std::string_view text) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(text);
    });
  }
  ~LogRecorder() { dorv::logConfig().setSink({}); }

  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Whether a line begins with `start` and ends with `end`.
  bool has(const std::string& start, const std::string& end = "") {
    for (const std::string& line : lines()) {
      if (line.rfind(start, 0) == 0 && line.size() >= start.size() + end.size() &&
          line.compare(line.size() - end.size(), end.size(), end) == 0) {
        return true;
      }
    }
    return false;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Dispatches the thread's messages until `done` answers true or the time is up; returns `done`.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    MSG message;
    // The deadline counts between messages too: where a frame takes longer to draw than a timer's
    // period, the queue never runs empty.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
    }
    if (done()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
  }
}

// Dispatches what is queued now (posted messages need no waiting), for at most a second.
inline void drainMessages() {
  pumpUntil([] {
    MSG message;
    return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  }, std::chrono::milliseconds(1000));
}

// Only these keys down in the thread's key state (none: all up).
inline void holdKeys(std::initializer_list<int> keys = {}) {
  BYTE state[256] = {};
  for (int key : keys) state[key] = 0x80;
  SetKeyboardState(state);
}

// A visible top-level window of the test's own class; keeps the messages the window under test
// passes on to it. One serves the whole test program (see testParent).
class ParentWindow {
public:
  struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
  };

  ParentWindow() {
    static const bool registered = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = procedure;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = L"PlimbTestParent";
      return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    hwnd = CreateWindowExW(0, L"PlimbTestParent", L"Plimb test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                           0, 1000, 700, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    drainMessages();
    received.clear();
  }
  ~ParentWindow() {
    if (hwnd) DestroyWindow(hwnd);
  }
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;

  HWND hwnd = nullptr;
  // Keys, characters and wheel turns that reached this window.
  std::vector<Message> received;

private:
  static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
      SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<ParentWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    bool kept = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_MOUSEWHEEL;
    if (self && kept) {
      self->received.push_back({message, wParam, lParam});
      return 0;
    }
    if (message == WM_NCDESTROY && self) self->hwnd = nullptr;
    return DefWindowProcW(handle, message, wParam, lParam);
  }
};

// The program's parent window, made on first use and left for the process's end: under Wine
// without a window manager, each top-level window's destruction waits two seconds for the X
// server to withdraw it.
inline ParentWindow& testParent() {
  static ParentWindow* parent = new ParentWindow;
  parent->received.clear();
  return *parent;
}

}  // namespace plimbtest
