// The window's operating-system services: not offered yet. The clipboard reads empty and keeps
// nothing, no link opens, no dialog shows, nothing moves to the recycle bin.
#include "editor/win32/Win32DorvWindow.h"

namespace editor {

void Win32DorvWindow::readClipboard(TextCallback callback) {
  if (callback) callback(std::string());
}

void Win32DorvWindow::writeClipboard(const std::string&) {}

bool Win32DorvWindow::openUrl(const std::string&) { return false; }

bool Win32DorvWindow::presetFileDialog(bool, const std::string&, TextCallback) { return false; }

bool Win32DorvWindow::moveToRecycleBin(const std::filesystem::path&) { return false; }

void runPresetFileDialog(HWND, std::unique_ptr<PresetDialogRequest>) {}

}  // namespace editor
