// The platform window of an open editor, as the plug-in core sees it: the services behind the
// editor controller's clipboard, links, folders, file dialog and recycle bin. The plug-in owns
// the window while its GUI is open; deleting it closes it and releases its GPU view.
//
// Main thread only. Strings are UTF-8; paths are native.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace editor {

class Window {
public:
  using TextCallback = std::function<void(const std::string&)>;

  virtual ~Window() = default;

  // Calls back once, synchronously, with the clipboard's text (empty when none).
  virtual void readClipboard(TextCallback callback) = 0;
  virtual void writeClipboard(const std::string& text) = 0;
  // Asks the shell to open the address; true on success.
  virtual bool openUrl(const std::string& url) = 0;
  // The user's documents folder / "Plimb" / "Presets"; empty when unknown.
  virtual std::filesystem::path userPresetFolder() = 0;
  // Shows the preset open or save dialog; the callback later gets the chosen path. False, the
  // callback dropped, when no dialog can be shown now.
  virtual bool presetFileDialog(bool save, const std::string& defaultName, TextCallback callback) = 0;
  // Moves the file to the recycle bin without asking; true on success.
  virtual bool moveToRecycleBin(const std::filesystem::path& path) = 0;
  // The per-user settings folder that holds Settings.txt.
  virtual std::filesystem::path settingsFolder() = 0;
};

}  // namespace editor
