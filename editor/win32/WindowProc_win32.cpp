/*
 * Receives the window's messages and routes them to the editor, the GPU view or the parent window.
 * windowProc finds the object stored in the window's user data and lets handleMessage decide; a
 * false answer sends the message on to DefWindowProcW. Input cases that break out of the switch
 * share the redraw check at its end, while painting and the plain queries return early. Keys the
 * editor leaves are posted to the parent and still count as handled here.
 */
#include "editor/win32/Win32DorvWindow.h"

#include <windowsx.h>

#include "editor/scene/GpuView.h"

namespace editor {

namespace {

// Shift and Ctrl from a mouse message's key flags, Alt from the key state.
int mouseModifiers(WPARAM keyFlags) {
  int modifiers = 0;
  if (keyFlags & MK_SHIFT) modifiers |= kShiftBit;
  if (keyFlags & MK_CONTROL) modifiers |= kCtrlBit;
  // The high bit means held down; the low bit is only the toggle state.
  if (GetKeyState(VK_MENU) & 0x8000) modifiers |= kAltBit;
  return modifiers;
}

void paintBackground(HWND window) {
  PAINTSTRUCT paint;
  // The BeginPaint and EndPaint pair also validates the update region; without it Windows would
  // keep sending WM_PAINT.
  HDC dc = BeginPaint(window, &paint);
  if (dc) {
    HBRUSH brush = CreateSolidBrush(RGB(19, 0, 30));
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
  }
  EndPaint(window, &paint);
}

}  // namespace

int keyModifiers() {
  int modifiers = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= kShiftBit;
  if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= kCtrlBit;
  if (GetKeyState(VK_MENU) & 0x8000) modifiers |= kAltBit;
  return modifiers;
}

LRESULT CALLBACK windowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object arrives with this message. Earlier ones find no user data and get default handling.
  if (message == WM_NCCREATE) {
    auto* created = static_cast<Win32DorvWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    if (created) created->hwnd = handle;
  }
  auto* window = reinterpret_cast<Win32DorvWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (!window) return DefWindowProcW(handle, message, wParam, lParam);
  if (message == kRunDialogMessage) {
    // Moved out before the dialog runs, so a repeated message finds no request and does nothing.
    std::unique_ptr<PresetDialogRequest> request = std::move(window->pendingDialog);
    if (request) runPresetFileDialog(handle, std::move(request));
    return 0;
  }
  LRESULT result = 0;
  if (window->handleMessage(message, wParam, lParam, result)) return result;
  return DefWindowProcW(handle, message, wParam, lParam);
}

void Win32DorvWindow::forwardToParent(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = GetParent(hwnd)) PostMessageW(parent, message, wParam, lParam);
}

bool Win32DorvWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Decoded for every message, but meaningful only where lParam holds a position.
  WindowPoint client = signedHalves(lParam);
  dorv::ui::Point at = editorPoint(client, currentScale, logicalWidth, logicalHeight);
  switch (message) {
    case WM_KILLFOCUS:
      editor->focusLost();
      // Key-ups go elsewhere once the focus is lost, so entries left here could swallow later
      // messages.
      swallowedKeys.clear();
      break;
    case WM_PAINT:
      // The GPU view draws the window once it has shown a frame; until then a plain background.
      if (view && view->firstFrameShown()) {
        ValidateRect(hwnd, nullptr);
      } else {
        paintBackground(hwnd);
        ++backgroundPaints;
      }
      if (view) {
        view->markDirty();
        view->frame(true);
      }
      result = 0;
      return true;
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_GETDLGCODE:
      // Keeps a surrounding dialog from using Tab, Enter, Escape or the arrows for its own
      // navigation.
      result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
      return true;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      auto key = static_cast<unsigned>(wParam);
      bool down = message == WM_KEYDOWN;
      std::uint32_t character = down ? MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) : 0;
      if (!handleKey(*editor, swallowedKeys, key, down, keyModifiers(), character)) {
        forwardToParent(message, wParam, lParam);
      }
      break;
    }
    case WM_CHAR: {
      // wParam holds a character here, so the scan code in bits 16 to 23 leads back to the key
      // recorded at key-down.
      unsigned scanKey = MapVirtualKeyW((static_cast<UINT>(lParam) >> 16) & 0xFF, MAPVK_VSC_TO_VK);
      if (handleCharacter(*editor, swallowedKeys, pendingHighSurrogate, static_cast<std::uint32_t>(wParam & 0xFFFF),
                          keyModifiers(), scanKey)) {
        forwardToParent(message, wParam, lParam);
      }
      break;
    }
    case WM_MOUSEMOVE:
      // A leave request is used up by one WM_MOUSELEAVE; a failed one is tried again on the next
      // move.
      if (!trackingLeave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        trackingLeave = TrackMouseEvent(&track) != 0;
      }
      editor->pointer(1, at.x, at.y, mouseModifiers(wParam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      // Capture keeps moves and the button-up coming while the pointer is outside the window.
      SetCapture(hwnd);
      pressed = true;
      if (message == WM_LBUTTONDOWN || !editor->doubleClick(at.x, at.y)) {
        editor->pointer(0, at.x, at.y, mouseModifiers(wParam));
      }
      break;
    case WM_LBUTTONUP:
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; otherwise a cancel
      // would follow the normal up.
      pressed = false;
      editor->pointer(2, at.x, at.y, mouseModifiers(wParam));
      ReleaseCapture();
      break;
    case WM_RBUTTONDOWN:
      SetFocus(hwnd);
      break;
    case WM_RBUTTONUP:
      editor->rightClick(at.x, at.y, client.x, client.y);
      break;
    case WM_MOUSEWHEEL: {
      // Wheel messages carry screen coordinates, so the position worked out above does not apply.
      POINT screen{client.x, client.y};
      ScreenToClient(hwnd, &screen);
      at = editorPoint({screen.x, screen.y}, currentScale, logicalWidth, logicalHeight);
      if (!editor->wheel(at.x, at.y, wheelDelta(wParam), mouseModifiers(GET_KEYSTATE_WPARAM(wParam)))) {
        return false;
      }
      break;
    }
    case WM_CAPTURECHANGED:
      // Capture lost during a press: the editor gets a cancel in place of the up.
      if (pressed) editor->pointer(3, 0, 0, 0);
      pressed = false;
      break;
    case WM_MOUSELEAVE:
      trackingLeave = false;
      editor->pointerLeft();
      break;
    default:
      return false;
  }
  if (view && editor->redrawPending()) view->markDirty();
  result = 0;
  return true;
}

}  // namespace editor
