// The window's operating-system services: the text clipboard, opening a link and moving a file
// to the recycle bin.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "editor/win32/Win32DorvWindow.h"

namespace editor {

namespace {

// UTF-16 with its terminator; nothing when the text is not valid UTF-8.
bool toWide(const std::string& text, std::wstring& wide) {
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0);
  if (size <= 0) return false;
  wide.assign(static_cast<std::size_t>(size), L'\0');
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, wide.data(), size) == size;
}

// Up to the first terminator, if there is one among the units.
std::string toUtf8(std::wstring_view wide) {
  wide = wide.substr(0, wide.find(L'\0'));
  if (wide.empty()) return {};
  // A conversion takes at most INT_MAX units.
  const int units = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, text.data(), size, nullptr, nullptr);
  return text;
}

std::string clipboardText(HWND owner) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Another program's text may lack its terminator: the block's size bounds it.
      text = toUtf8(std::wstring_view(wide, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

void Win32DorvWindow::readClipboard(TextCallback callback) {
  std::string text = clipboardText(hwnd);
  if (callback) callback(text);
}

void Win32DorvWindow::writeClipboard(const std::string& text) {
  std::wstring wide;
  if (!toWide(text, wide)) return;
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  std::size_t bytes = wide.size() * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, wide.data(), bytes);
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

bool Win32DorvWindow::openUrl(const std::string& url) {
  std::wstring wide;
  if (!toWide(url, wide)) return false;
  HINSTANCE result = ShellExecuteW(hwnd, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32DorvWindow::moveToRecycleBin(const std::filesystem::path& path) {
  // The shell would expand wildcards and stop at a NUL; no file name holds them.
  const std::wstring& name = path.native();
  if (name.empty() || name.find_first_of(std::wstring(L"*?\0", 3)) != std::wstring::npos) return false;
  std::wstring from = name;
  from.push_back(L'\0');  // the list's second terminator
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
  return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

}  // namespace editor
