// The platform window of an open editor: the editor, the plug-in and the GUI handlers reach the
// operating system only through these operations, in this fixed order. The plug-in owns the
// window while its GUI is open; deleting it closes it and releases its GPU view.
//
// Main thread only. Strings are UTF-8; paths are native (wide on Windows).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editor {

class WindowInput;

class Window {
public:
  using TextCallback = std::function<void(const std::string&)>;
  // Width, height and the frame's RGBA8 bytes, rows top to bottom.
  using CaptureCallback =
      std::function<void(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba)>;

  virtual ~Window() = default;

  // Creates the platform window inside the host's parent window (a native handle); false when
  // it could not be made or the window is attached already.
  virtual bool attach(void* parent) = 0;
  virtual void setVisible(bool visible) = 0;
  // Reserved; the Win32 window answers false.
  virtual bool spareQuery() = 0;
  // The next frame must be drawn.
  virtual void requestRedraw() = 0;
  // Drives one frame of the GPU view: the end of every editor tick.
  virtual void renderFrame() = 0;
  // The window's own 15 ms timer, for hosts without timer support; true when it started.
  virtual bool startTimer(std::function<void()> tick) = 0;
  // Told each tick whether the editor animates; the answer is the editor's paused flag.
  virtual bool animationPaused(bool animating) = 0;
  // The host-given scale; false for a scale that is not positive.
  virtual bool setScale(double scale) = 0;
  virtual double scale() = 0;
  // The left or right mouse button is down right now.
  virtual bool mouseButtonHeld() = 0;
  // The logical size; nothing unless both sides are positive.
  virtual void setSize(double width, double height) = 0;
  // The per-user settings folder that holds Settings.txt; empty when unknown.
  virtual std::filesystem::path settingsFolder() = 0;
  // Calls back once, synchronously, with the clipboard's text (empty when none).
  virtual void readClipboard(TextCallback callback) = 0;
  virtual void writeClipboard(const std::string& text) = 0;
  // Asks the shell to open the address; true on success.
  virtual bool openUrl(const std::string& url) = 0;
  // The user's documents folder / "Plimb" / "Presets"; empty when unknown. Not created here.
  virtual std::filesystem::path userPresetFolder() = 0;
  // Shows the preset open or save dialog; the callback later gets the chosen path. False, the
  // callback dropped, when no dialog can be shown now.
  virtual bool presetFileDialog(bool save, const std::string& defaultName, TextCallback callback) = 0;
  // Moves the file to the recycle bin without asking; true on success.
  virtual bool moveToRecycleBin(const std::filesystem::path& path) = 0;
  // Captures the next frame; false, the callback dropped, when no frame can be captured.
  virtual bool capture(CaptureCallback callback) = 0;
  // A file descriptor for the host's fd support, or -1; and the host's callback for it.
  virtual int eventFd() = 0;
  virtual void onFdEvent(int fd, std::uint32_t flags) = 0;
};

// The platform's window feeding that editor, not yet attached: the Windows editor window; null
// where this build has none (only Windows has one).
std::unique_ptr<Window> createWindow(WindowInput& editor);

}  // namespace editor
