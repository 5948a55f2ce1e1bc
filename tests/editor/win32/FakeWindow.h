// A stand-in for the editor's platform window, for tests of the plug-in, the ask feature and the
// editor: folders under a test folder (either may be empty), a clipboard string, a preset dialog
// that answers at once, later or never, a recycle bin that moves files into a test folder or
// fails, redraw and frame counts, the window's own timer for the test to fire, settable answers
// (mouse button, attach, the scale an attach takes, timer start, event descriptor), a kept
// capture callback, and a log of every call in order.
#pragma once

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "editor/win32/Window.h"

namespace plimbtest {

class FakeWindow : public editor::Window {
public:
  enum class DialogMode { AtOnce, Later, Never };

  struct Dialog {
    bool save = false;
    std::string defaultName;
  };

  std::filesystem::path settings;       // settingsFolder(); empty: unknown
  std::filesystem::path presets;        // userPresetFolder(); empty: unknown
  std::string clipboard;
  std::vector<std::string> openedUrls;
  bool openUrlWorks = true;

  DialogMode dialogMode = DialogMode::AtOnce;
  std::deque<std::string> dialogAnswers;  // each shown dialog takes the next; none: cancelled
  std::vector<Dialog> dialogs;            // every dialog asked for
  TextCallback pendingDialog;             // DialogMode::Later: answer with answerDialog

  std::filesystem::path recycleBin;       // files move here; empty: the bin fails
  std::vector<std::filesystem::path> recycled;

  int redraws = 0;
  int frames = 0;
  double scaleValue = 1.0;
  double width = 847.0, height = 996.0;
  std::function<void()> timer;            // what startTimer was given
  bool* deleted = nullptr;                // set true by the destructor when given

  bool buttonHeld = false;                // mouseButtonHeld()
  bool attachWorks = true;                // attach()
  double scaleAfterAttach = 0.0;          // a successful attach takes this scale when above 0
  bool timerWorks = true;                 // startTimer()
  int fd = -1;                            // eventFd()
  std::vector<std::pair<int, std::uint32_t>> fdEvents;  // onFdEvent's arguments
  CaptureCallback captureCallback;        // what capture was given
  bool captureWorks = true;               // capture()

  // While logCalls is set, every call in order: its name, then its arguments where they matter
  // ("setSize 500 600", "setVisible 1", "~FakeWindow"); each entry also goes to watch when set.
  bool logCalls = false;
  std::vector<std::string> calls;
  std::function<void(const std::string&)> watch;

  FakeWindow() = default;
  FakeWindow(std::filesystem::path settingsFolder, std::filesystem::path presetFolder)
      : settings(std::move(settingsFolder)), presets(std::move(presetFolder)) {}
  ~FakeWindow() override {
    note("~FakeWindow");
    if (deleted) *deleted = true;
  }

  // Hands a frame to the kept capture callback, as the next drawn frame would; false when none.
  bool fireCapture(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> rgba) {
    if (!captureCallback) return false;
    CaptureCallback callback = std::move(captureCallback);
    captureCallback = nullptr;
    callback(w, h, std::move(rgba));
    return true;
  }

  // Runs the window's own timer once; false when none was started.
  bool fireTimer() {
    if (!timer) return false;
    timer();
    return true;
  }

  // Answers a dialog held back by DialogMode::Later; false when none waits.
  bool answerDialog(const std::string& path) {
    if (!pendingDialog) return false;
    TextCallback callback = std::move(pendingDialog);
    pendingDialog = nullptr;
    callback(path);
    return true;
  }

  bool attach(void*) override {
    note("attach");
    if (attachWorks && scaleAfterAttach > 0) scaleValue = scaleAfterAttach;
    return attachWorks;
  }
  void setVisible(bool visible) override { note("setVisible " + std::to_string(visible)); }
  bool spareQuery() override { return false; }
  void requestRedraw() override {
    note("requestRedraw");
    ++redraws;
  }
  void renderFrame() override {
    note("renderFrame");
    ++frames;
  }
  bool startTimer(std::function<void()> tick) override {
    note("startTimer");
    if (!timerWorks) return false;
    timer = std::move(tick);
    return true;
  }
  bool animationPaused(bool) override {
    note("animationPaused");
    return false;
  }
  bool setScale(double s) override {
    note("setScale");
    if (!(s > 0)) return false;
    scaleValue = s;
    return true;
  }
  double scale() override { return scaleValue; }
  bool mouseButtonHeld() override {
    note("mouseButtonHeld");
    return buttonHeld;
  }
  void setSize(double w, double h) override {
    if (logCalls) note("setSize " + number(w) + " " + number(h));
    if (!(w > 0 && h > 0)) return;
    width = w;
    height = h;
  }
  std::filesystem::path settingsFolder() override {
    note("settingsFolder");
    return settings;
  }
  void readClipboard(TextCallback callback) override {
    if (callback) callback(clipboard);
  }
  void writeClipboard(const std::string& text) override { clipboard = text; }
  bool openUrl(const std::string& url) override {
    openedUrls.push_back(url);
    return openUrlWorks;
  }
  std::filesystem::path userPresetFolder() override { return presets; }
  bool presetFileDialog(bool save, const std::string& defaultName, TextCallback callback) override {
    dialogs.push_back({save, defaultName});
    switch (dialogMode) {
      case DialogMode::Never:
        return true;  // shown, never answered
      case DialogMode::Later:
        if (pendingDialog) return false;  // one dialog at a time
        pendingDialog = std::move(callback);
        return true;
      case DialogMode::AtOnce:
        break;
    }
    if (dialogAnswers.empty()) return true;  // cancelled: the callback is dropped
    const std::string chosen = dialogAnswers.front();
    dialogAnswers.pop_front();
    callback(chosen);
    return true;
  }
  bool moveToRecycleBin(const std::filesystem::path& path) override {
    if (recycleBin.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(recycleBin, error);
    const std::filesystem::path target = recycleBin / path.filename();
    std::filesystem::rename(path, target, error);
    if (error) return false;
    recycled.push_back(path);
    return true;
  }
  bool capture(CaptureCallback callback) override {
    note("capture");
    if (!captureWorks) return false;
    captureCallback = std::move(callback);
    return true;
  }
  int eventFd() override {
    note("eventFd");
    return fd;
  }
  void onFdEvent(int eventFd, std::uint32_t flags) override {
    note("onFdEvent");
    fdEvents.emplace_back(eventFd, flags);
  }

private:
  void note(std::string call) {
    if (!logCalls) return;
    calls.push_back(call);
    if (watch) watch(call);
  }
  // A size without a trailing ".000000": whole numbers as such, others with up to 3 decimals.
  static std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
  }
};

}  // namespace plimbtest
