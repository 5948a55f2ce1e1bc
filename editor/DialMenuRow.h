// One row of the dial menu, the small menu a right click opens over a dial, the Vowel steps card
// or the display: typing a value, resetting to the default, the display and mouth choices and
// the host's own context-menu items for the parameter. The editor keeps the rows in a vector that
// it rebuilds whole on every opening; each row's control performs the row. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "dorv/ui/Control.h"

namespace editor {

// What performing a row does.
enum DialMenuAction : int {
  kMenuHostItem = 0,     // the host's item, by its action id
  kMenuTypeValue = 1,    // "Type Value…": the value field
  kMenuReset = 2,        // "Reset to Default"
  kMenuShowMouth = 3,
  kMenuShowCamera = 4,
  kMenuHostPopup = 5,    // "Host Menu…": the host shows its own menu
  kMenuShowSpectrum = 6,
  kMenuShowRobot = 7,
  kMenuShowLedMouth = 8,
};

// Row kinds, as the host's menu items have them.
inline constexpr int kMenuItem = 0;
inline constexpr int kMenuCheckItem = 1;
inline constexpr int kMenuSeparator = 2;
inline constexpr int kMenuTitle = 3;

struct DialMenuRow {
  int kind = kMenuItem;
  std::string label;  // UTF-8
  bool enabled = true;
  bool checked = false;
  std::uint32_t actionId = 0;  // the host's id of a host item
  int depth = 0;               // the submenu level of a flattened host item
  DialMenuAction action = kMenuHostItem;
  // Canvas pixels; y moves with the menu's scroll offset.
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  dorv::ui::Control control{dorv::ui::Control::kButton, ""};

  // An item or check item that is enabled: the keys and clicks can choose it.
  bool selectable() const { return (kind == kMenuItem || kind == kMenuCheckItem) && enabled; }
};

}  // namespace editor
