// A stand-in for the editor's platform window, for tests of the plug-in, the ask feature and the
// editor: folders under a test folder (either may be empty), a clipboard string, a preset dialog
// that answers at once, later or never, a recycle bin that moves files into a test folder or
// fails, redraw and frame counts, and the window's own timer for the test to fire.
#pragma once

#include <deque>
#include <filesystem>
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

  FakeWindow() = default;
  FakeWindow(std::filesystem::path settingsFolder, std::filesystem::path presetFolder)
      : settings(std::move(settingsFolder)), presets(std::move(presetFolder)) {}
  ~FakeWindow() override {
    if (deleted) *deleted = true;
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

  bool attach(void*) override { return true; }
  void setVisible(bool) override {}
  bool spareQuery() override { return false; }
  void requestRedraw() override { ++redraws; }
  void renderFrame() override { ++frames; }
  bool startTimer(std::function<void()> tick) override {
    timer = std::move(tick);
    return true;
  }
  bool animationPaused(bool) override { return false; }
  bool setScale(double s) override {
    if (!(s > 0)) return false;
    scaleValue = s;
    return true;
  }
  double scale() override { return scaleValue; }
  bool mouseButtonHeld() override { return false; }
  void setSize(double w, double h) override {
    if (!(w > 0 && h > 0)) return;
    width = w;
    height = h;
  }
  std::filesystem::path settingsFolder() override { return settings; }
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
  bool capture(CaptureCallback) override { return false; }
  int eventFd() override { return -1; }
  void onFdEvent(int, std::uint32_t) override {}
};

}  // namespace plimbtest
