// One row of the dial menu, the small menu a right click opens over a dial, the Vowel steps card
// or the display: what it shows, what it does, where it sits on the canvas and the control that
// performs it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "dorv/ui/controls/Control.h"
#include "dorv/ui/canvas/Rect.h"

namespace editor {

// What a dial-menu row does.
enum class DialMenuAction : int {
  HostItem = 0,
  TypeValue = 1,
  ResetToDefault = 2,
  ShowMouth = 3,
  ShowCamera = 4,
  HostMenu = 5,
  ShowSpectrum = 6,
  ShowRobot = 7,
  ShowLedMouth = 8,
};

struct DialMenuRow {
  static constexpr int kItem = 0;
  static constexpr int kCheckItem = 1;
  static constexpr int kSeparator = 2;
  static constexpr int kTitle = 3;

  int kind = kItem;
  std::string label;  // UTF-8
  bool enabled = true;
  bool checked = false;
  std::uint32_t actionId = 0;  // the host's id of a host item
  int depth = 0;               // the submenu level of a flattened host item
  DialMenuAction action = DialMenuAction::HostItem;
  dorv::ui::Rect rect;  // canvas pixels; moves with the menu's scroll offset
  dorv::ui::Control control{dorv::ui::Control::kButton, ""};

  // An item or check item that is enabled: the keys and clicks can choose it.
  bool selectable() const { return (kind == kItem || kind == kCheckItem) && enabled; }
};

}  // namespace editor
