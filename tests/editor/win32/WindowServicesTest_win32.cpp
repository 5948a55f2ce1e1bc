// The editor window's services under Wine: the clipboard, opening a program by path and the
// recycle bin. The lane's private home keeps the recycle bin away from the real user's.
#include "editor/win32/Win32DorvWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "RecordingInput.h"
#include "WindowHarness.h"
#include "plugin/TempFolder.h"
#include "plugin/files/Utf8Path.h"

namespace {

namespace fs = std::filesystem;
using editor::Win32DorvWindow;
using plimbtest::RecordingInput;
using plimbtest::TempFolder;
using namespace std::chrono_literals;

// An attached editor window on the test's parent window.
struct AttachedWindow {
  RecordingInput input;
  Win32DorvWindow window{input};
  AttachedWindow() { EXPECT_TRUE(window.attach(plimbtest::testParent().hwnd)); }
};

std::string readBack(Win32DorvWindow& window) {
  std::string text = "not called";
  window.readClipboard([&](const std::string& read) { text = read; });
  return text;
}

// The UTF-16 units of the clipboard's text, or -1 without text.
int clipboardUnits(HWND owner) {
  int units = -1;
  if (!OpenClipboard(owner)) return units;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      units = static_cast<int>(wcslen(wide));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return units;
}

TEST(EditorWindowClipboard, TextRoundTripsAndBadTextKeepsTheClipboard) {
  AttachedWindow attached;
  Win32DorvWindow& window = attached.window;
  const std::string text = "h\xC3\xA9llo \xF0\x9F\x98\x80";  // "héllo 😀"
  window.writeClipboard(text);
  EXPECT_EQ(readBack(window), text);
  EXPECT_EQ(clipboardUnits(window.hwnd), 8);
  window.writeClipboard("");
  EXPECT_EQ(readBack(window), "");
  window.writeClipboard("kept");
  window.writeClipboard("bad \xFF\xFE text");
  window.writeClipboard("\xC3");
  EXPECT_EQ(readBack(window), "kept");
}

TEST(EditorWindowClipboard, ImageOnlyReadsEmptyAtOnce) {
  AttachedWindow attached;
  Win32DorvWindow& window = attached.window;
  ASSERT_TRUE(OpenClipboard(window.hwnd));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + 4);
  ASSERT_NE(memory, nullptr);
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
  std::memset(header, 0, sizeof(BITMAPINFOHEADER) + 4);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 1;
  header->biHeight = 1;
  header->biPlanes = 1;
  header->biBitCount = 32;
  header->biCompression = BI_RGB;
  GlobalUnlock(memory);
  ASSERT_NE(SetClipboardData(CF_DIB, memory), nullptr);
  CloseClipboard();
  ASSERT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(readBack(window), "") << "called with an empty text before returning";
}

// Leaves `bytes` bytes of the units on the clipboard with no terminator, as another program may.
// Wine writes a terminator into the last unit of a text block handed to it, and gives the owner
// process back that very block: the unit is put back afterwards.
void putUnits(HWND owner, const std::wstring& units, std::size_t bytes) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(memory, nullptr);
  std::memcpy(GlobalLock(memory), units.data(), bytes);
  GlobalUnlock(memory);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  std::memcpy(GlobalLock(memory), units.data(), bytes);
  GlobalUnlock(memory);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), memory) << "the reader sees another block";
  CloseClipboard();
}

TEST(EditorWindowClipboard, TextIsReadNoFurtherThanItsBlock) {
  AttachedWindow attached;
  Win32DorvWindow& window = attached.window;
  const std::wstring long_(4096, L'q');
  const struct {
    const char* name;
    std::wstring units;
    std::size_t bytes;
    std::string text;
  } cases[] = {
      {"unterminated", L"abc", 6, "abc"},
      {"unterminated, long", long_, long_.size() * 2, std::string(4096, 'q')},
      {"an odd byte count drops the half unit", L"xyz", 5, "xy"},
      {"a terminator inside ends the text", std::wstring(L"ab\0cd", 5), 10, "ab"},
      {"unterminated non-ASCII", L"\x00E9\x263A", 4, "\xC3\xA9\xE2\x98\xBA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    putUnits(window.hwnd, c.units, c.bytes);
    EXPECT_EQ(readBack(window), c.text);
  }
}

TEST(EditorWindowLinks, OpensAProgramByPathAndRefusesBadOnes) {
  RecordingInput input;
  Win32DorvWindow window(input);
  TempFolder folder;
  fs::path marker = folder / "marker.txt";
  ASSERT_TRUE(SetEnvironmentVariableW(L"PLIMB_OPEN_MARKER", marker.c_str()));
  EXPECT_TRUE(window.openUrl(formant::state::pathToUtf8(fs::path(PLIMB_OPEN_PROBE_PATH))));
  EXPECT_TRUE(plimbtest::pumpUntil([&] { return fs::exists(marker) && fs::file_size(marker) == 6; }, 20s));
  EXPECT_FALSE(window.openUrl(formant::state::pathToUtf8(folder / "missing program.exe")));
  EXPECT_FALSE(window.openUrl("bad \xFF name"));
}

TEST(EditorWindowRecycleBin, MovesOneFileAndRefusesWildcards) {
  fs::path trash = plimbtest::laneFolder("XDG_DATA_HOME", "/Trash/files");
  if (trash.empty()) GTEST_SKIP() << "runs only in the lane's private home";
  RecordingInput input;
  Win32DorvWindow window(input);
  TempFolder folder;
  const std::string stamp = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  fs::path file = folder.path() / formant::state::utf8ToPath("Pr\xC3\xA9set \xE2\x98\xBA " + stamp + ".ffpreset");
  plimbtest::writeText(file, "preset");
  EXPECT_TRUE(window.moveToRecycleBin(file));
  EXPECT_FALSE(fs::exists(file));
  // This Wine deletes outright where its trash is not set up, which is the same outcome for
  // the caller; where it keeps the file, it is in the lane's trash.
  if (fs::exists(trash)) EXPECT_TRUE(fs::exists(trash / file.filename()));

  EXPECT_FALSE(window.moveToRecycleBin(folder / "missing.ffpreset"));

  plimbtest::writeText(folder / "a1.ffpreset", "one");
  plimbtest::writeText(folder / "a2.ffpreset", "two");
  EXPECT_FALSE(window.moveToRecycleBin(folder / "a*.ffpreset"));
  EXPECT_FALSE(window.moveToRecycleBin(folder / "a?.ffpreset"));
  EXPECT_FALSE(window.moveToRecycleBin(fs::path(std::wstring(L"a1.ffpreset\0b", 13))));
  EXPECT_TRUE(fs::exists(folder / "a1.ffpreset"));
  EXPECT_TRUE(fs::exists(folder / "a2.ffpreset"));
}

}  // namespace
