// The editor window's input under Wine: messages sent to the child window with SendMessageW, the
// key state set with SetKeyboardState, the editor a recording stand-in, and the host window the
// test's own parent that keeps what reaches it.
#include "editor/win32/Win32DorvWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordingInput.h"
#include "WindowHarness.h"
#include "editor/controls/CanvasGeometry.h"

namespace {

using editor::Win32DorvWindow;
using plimbtest::ParentWindow;
using plimbtest::RecordingInput;
using Calls = std::vector<std::string>;

// A parent, an attached window and its recording editor; the key state all up.
struct Harness {
  // The parent is only referenced, not owned, so its record can still hold messages from an
  // earlier harness until the constructor clears it.
  ParentWindow& parent = plimbtest::testParent();
  RecordingInput input;
  // Built from `input`, so it must stay declared after it: members are constructed in this order
  // and destroyed in reverse.
  Win32DorvWindow window{input};

  Harness() {
    plimbtest::holdKeys();
    attached = window.attach(parent.hwnd);
    // Attaching may itself cause messages. They are pumped first and both records cleared
    // afterwards, so a test sees only what it sends.
    plimbtest::drainMessages();
    input.calls.clear();
    parent.received.clear();
  }
  ~Harness() {
    // Several cases press the left button and never release it, which leaves the capture on the
    // child. It is given back here, while the window member still exists.
    ReleaseCapture();
    plimbtest::holdKeys();
  }

  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(window.hwnd, message, wParam, lParam);
  }
  void key(UINT message, WPARAM key, int scanCode) {
    // Bits 30 and 31 mark a key-up as "was down" and "being released", and the low 1 is the repeat
    // count. The scan code goes into bits 16 to 23, so F5 going down gives 0x003F0001.
    LPARAM flags = message == WM_KEYUP ? static_cast<LPARAM>(0xC0000001u) : 1;
    send(message, key, flags | static_cast<LPARAM>(scanCode) << 16);
  }

  bool attached = false;
};

// An editor call with the editor point of (x, y) unscaled window pixels at that scale; `before` and
// `after` are the call's other arguments.
std::string atPoint(const char* name, const char* before, int x, int y, double scale, const char* after) {
  // Scales first and fits second: (200, 100) at scale 2 becomes (100, 50) before windowToEditor
  // sees it. The result is compared as a string with the recorded call, so the %g format and the
  // separators have to match that record exactly.
  dorv::ui::Point at = editor::windowToEditor(847.0f, 996.0f, static_cast<float>(x / scale),
                                              static_cast<float>(y / scale));
  char line[128];
  std::snprintf(line, sizeof line, "%s(%s%g, %g%s)", name, before, static_cast<double>(at.x),
                static_cast<double>(at.y), after);
  return line;
}

std::string pointerCall(int type, int x, int y, double scale, int modifiers) {
  std::string typeText = std::to_string(type) + ", ";
  std::string modifiersText = ", " + std::to_string(modifiers);
  return atPoint("pointer", typeText.c_str(), x, y, scale, modifiersText.c_str());
}

std::string editorPointCall(const char* name, int x, int y, double scale, const char* rest) {
  return atPoint(name, "", x, y, scale, rest);
}

constexpr int kScanZ = 0x2C, kScanA = 0x1E, kScanC = 0x2E, kScanF5 = 0x3F;

// `run` drives a fresh harness. `calls` is the full list of editor calls in order, and `parentGot`
// holds the message numbers that reach the parent once the queue is pumped; an empty list means
// nothing may arrive.
struct InputCase {
  const char* name;
  std::function<void(Harness&)> run;
  Calls calls;
  std::vector<UINT> parentGot;
};

TEST(EditorWindowInput, MessagesToEditorCallsAndTheHost) {
  const InputCase cases[] = {
      {"Ctrl+Z taken",
       [](Harness& h) {
         h.input.takesKeys = true;
         plimbtest::holdKeys({VK_CONTROL});
         // The 2 in the expected calls is the Ctrl bit, read from the key state set above, as the
         // key messages themselves do not carry it.
         h.key(WM_KEYDOWN, 'Z', kScanZ);
         h.key(WM_KEYUP, 'Z', kScanZ);
       },
       {"key(41, down, 2)", "key(41, up, 2)"},
       {}},
      {"Ctrl+Alt+Z, then its character",
       [](Harness& h) {
         plimbtest::holdKeys({VK_CONTROL, VK_MENU});
         h.key(WM_KEYDOWN, 'Z', kScanZ);
         h.key(WM_KEYUP, 'Z', kScanZ);
         // SendMessageW goes straight to the window procedure and no TranslateMessage runs, so the
         // character has to be sent by hand. The editor takes it, which is why WM_CHAR is missing
         // from the parent's list.
         h.send(WM_CHAR, 'z', 1 | kScanZ << 16);
       },
       // No key code: the layout's character of the key is offered, and refused.
       {"wantsText(5A)", "text(7A)"},
       {WM_KEYDOWN, WM_KEYUP}},
      {"F5 without a text field",
       [](Harness& h) {
         h.key(WM_KEYDOWN, VK_F5, kScanF5);
         h.key(WM_KEYUP, VK_F5, kScanF5);
       },
       {},
       {WM_KEYDOWN, WM_KEYUP}},
      {"a letter the editor wants; its up after the field closed",
       [](Harness& h) {
         h.input.wantsCharacters = true;
         h.key(WM_KEYDOWN, 'A', kScanA);
         // Turned off between down and up, so the up can only be held back because the down was
         // remembered, not because the editor still wants text.
         h.input.wantsCharacters = false;
         h.key(WM_KEYUP, 'A', kScanA);
       },
       {"wantsText(41)"},
       {}},
      {"an emoji as two units",
       [](Harness& h) {
         // The first unit is the high half of a surrogate pair and causes no call of its own; the
         // second completes U+1F600, which arrives as one four-byte text.
         h.send(WM_CHAR, 0xD83D, 1);
         h.send(WM_CHAR, 0xDE00, 1);
       },
       {"text(F0 9F 98 80)"},
       {}},
      {"a control character while editing",
       [](Harness& h) {
         h.input.editing = true;
         h.send(WM_CHAR, 0x03, 1 | kScanC << 16);
       },
       {},
       {}},
      {"left down at scale 1",
       [](Harness& h) {
         h.send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
         EXPECT_EQ(GetCapture(), h.window.hwnd) << "the child has the capture";
         EXPECT_TRUE(h.window.pressed);
       },
       {pointerCall(0, 100, 50, 1, 0)},
       {}},
      {"left down at scale 2",
       [](Harness& h) {
         h.window.setScale(2.0);
         h.send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 100));
         EXPECT_EQ(GetCapture(), h.window.hwnd) << "the child has the capture";
       },
       // The same editor point as (100, 50) at scale 1.
       {pointerCall(0, 100, 50, 1, 0)},
       {}},
      {"left down with Shift, Ctrl and Alt",
       [](Harness& h) {
         // Mouse messages carry flags for Shift and Ctrl but none for Alt, so Alt has to come from
         // the key state. All three bits together make 7.
         plimbtest::holdKeys({VK_MENU});
         h.send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, MAKELPARAM(100, 50));
       },
       {pointerCall(0, 100, 50, 1, 7)},
       {}},
      {"a double click the editor does not use",
       [](Harness& h) { h.send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 50)); },
       {editorPointCall("doubleClick", 100, 50, 1, ""), pointerCall(0, 100, 50, 1, 0)},
       {}},
      {"capture lost while pressed",
       [](Harness& h) {
         h.send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
         // Moving the capture makes Windows send WM_CAPTURECHANGED to the child before SetCapture
         // returns, so `pressed` can be checked on the next line without pumping.
         SetCapture(h.parent.hwnd);
         EXPECT_FALSE(h.window.pressed);
       },
       {pointerCall(0, 100, 50, 1, 0), "pointer(3, 0, 0, 0)"},
       {}},
      {"right up at scale 2",
       [](Harness& h) {
         h.window.setScale(2.0);
         // The editor gets two positions: the editor point, worked out from (15, 20) after
         // dividing by the scale, and the raw window pixels 30, 40.
         h.send(WM_RBUTTONUP, 0, MAKELPARAM(30, 40));
       },
       {editorPointCall("rightClick", 30, 40, 2, ", 30, 40")},
       {}},
      {"a wheel notch the editor does not use",
       [](Harness& h) {
         h.input.usesWheel = false;
         POINT screen{100, 50};
         // Wheel messages carry screen coordinates, unlike the button messages, so the client
         // point is converted here and the window has to convert it back. One notch of -120
         // becomes a delta of -10.
         ClientToScreen(h.window.hwnd, &screen);
         h.send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y));
       },
       {editorPointCall("wheel", 100, 50, 1, ", -10, 0")},
       {WM_MOUSEWHEEL}},
      {"move, then leave",
       [](Harness& h) {
         h.send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
         h.send(WM_MOUSELEAVE);
         EXPECT_FALSE(h.window.trackingLeave);
       },
       {pointerCall(1, 100, 50, 1, 0), "pointerLeft"},
       {}},
      {"focus lost after a swallowed key-down",
       [](Harness& h) {
         h.input.editing = true;
         h.key(WM_KEYDOWN, 'A', kScanA);
         h.input.editing = false;
         // Losing the focus forgets the swallowed 'A', so the key-up that follows goes to the
         // parent although its key-down never did.
         h.send(WM_KILLFOCUS);
         h.key(WM_KEYUP, 'A', kScanA);
       },
       {"focusLost"},
       {WM_KEYUP}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own window and recorder, so scale, capture and remembered keys do not
    // carry over to the next one.
    Harness h;
    ASSERT_TRUE(h.attached);
    c.run(h);
    // Editor calls are made inside SendMessageW; what the window posted arrives when pumped.
    Calls calls = h.input.calls;
    plimbtest::drainMessages();
    EXPECT_EQ(calls, c.calls);
    std::vector<UINT> got;
    // Only the message numbers are compared here; the parameters of a forwarded message are
    // checked in the next test.
    for (const ParentWindow::Message& m : h.parent.received) got.push_back(m.message);
    EXPECT_EQ(got, c.parentGot);
  }
}

TEST(EditorWindowInput, ForwardedMessagesKeepTheirParameters) {
  Harness h;
  ASSERT_TRUE(h.attached);
  h.key(WM_KEYDOWN, VK_F5, kScanF5);
  plimbtest::drainMessages();
  ASSERT_EQ(h.parent.received.size(), 1u);
  EXPECT_EQ(h.parent.received[0], (ParentWindow::Message{WM_KEYDOWN, VK_F5, 1 | kScanF5 << 16}));
}

TEST(EditorWindowInput, DialogCodeAndBackground) {
  Harness h;
  ASSERT_TRUE(h.attached);
  // 0x84 is DLGC_WANTALLKEYS (0x04) with DLGC_WANTCHARS (0x80), which asks a dialog's keyboard
  // handling to leave keys and characters to this window.
  EXPECT_EQ(h.send(WM_GETDLGCODE), 0x84);
  EXPECT_EQ(h.send(WM_ERASEBKGND), 1);

  // Before any frame the window paints its plain background.
  InvalidateRect(h.window.hwnd, nullptr, FALSE);
  // UpdateWindow delivers WM_PAINT directly instead of through the queue, so the pixel can be read
  // straight afterwards.
  UpdateWindow(h.window.hwnd);
  HDC dc = GetDC(h.window.hwnd);
  COLORREF colour = GetPixel(dc, 10, 10);
  ReleaseDC(h.window.hwnd, dc);
  EXPECT_EQ(colour, RGB(19, 0, 30)) << std::hex << colour;
}

TEST(EditorWindowInput, PostedDialogMessageHandsOverThePendingRequest) {
  Harness h;
  ASSERT_TRUE(h.attached);
  // Freed by whoever takes the request; the window's slot must be empty by then.
  struct FreedWatch {
    Win32DorvWindow* window;
    int* freed;
    bool* slotEmpty;
    // Runs when the last shared_ptr to the watch goes, which is when the request's callback is
    // destroyed. Reading the slot at that moment shows whether the request was moved out before it
    // was freed.
    ~FreedWatch() {
      ++*freed;
      *slotEmpty = !window->pendingDialog;
    }
  };
  int freed = 0;
  bool slotEmpty = false;
  auto watch = std::make_shared<FreedWatch>(&h.window, &freed, &slotEmpty);
  auto request = std::make_unique<editor::PresetDialogRequest>();
  request->onChosen = [watch](const std::string&) {};
  // A request whose window counts as closed shows no dialog: only the hand-over is under test.
  request->alive = std::make_shared<bool>(false);
  // Leaves the copy captured in onChosen as the only owner; otherwise `freed` would stay 0 until
  // the test ended.
  watch.reset();
  h.window.pendingDialog = std::move(request);
  ASSERT_TRUE(PostMessageW(h.window.hwnd, editor::kRunDialogMessage, 0, 0));
  // The message is posted, so nothing happens until the queue is pumped; the wait ends early once
  // the request is freed.
  EXPECT_TRUE(plimbtest::pumpUntil([&] { return freed > 0; }, std::chrono::milliseconds(2000)));
  EXPECT_EQ(freed, 1);
  EXPECT_TRUE(slotEmpty);
  EXPECT_EQ(h.window.pendingDialog, nullptr);
  // Nothing pending: the message does nothing.
  EXPECT_EQ(h.send(editor::kRunDialogMessage), 0);
}

}  // namespace
