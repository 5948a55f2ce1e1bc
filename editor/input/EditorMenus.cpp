// The dial menu (its rows, measure, place, keys, scrolling and performing a row), stepping through
// the presets with the arrows, the preset loads the menu and the keys share, and the file link's
// load of a user preset.
#include <algorithm>
#include <cmath>

#include "dorv/ui/text/CanvasText.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "engine/ParamIds.h"
#include "plugin/state/FactoryPresets.h"

namespace editor {

using dorv::ui::Control;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// The row numbers are worked out at compile time from the parameter ids. A row is the index the
// code uses for values_, for formant::kParams and for the controller's edits, so an id must be
// turned into its row before it is used there.
constexpr int kMenuRowVowel = formant::kParamRowById[formant::kIdVowel];
constexpr int kMenuRowVowelSteps = formant::kParamRowById[formant::kIdVowelSteps];
constexpr int kMenuRowStepOctaves = formant::kParamRowById[formant::kIdVowelStepOctaves];
// The display's menu belongs to the row one past the last parameter row.
constexpr int kMenuRowDisplay = static_cast<int>(formant::kParamCount);

// Presets form one sequence for stepPreset: indexes below this count are factory presets, and the
// user presets follow in the order of their names list.
constexpr int kMenuFactoryCount = static_cast<int>(formant::state::kFactoryPresetCount);
constexpr int kMenuCameraRunning = 3;

// The menu: 4 px of padding round the rows, at most 822 tall (the canvas less 4 px above and
// below), 160 to 300 wide, with an 8 px scroll bar when its rows do not fit.
constexpr float kMenuPadding = 4.0f;
constexpr float kMenuMostHeight = 822.0f;
constexpr float kMenuLeastWidth = 160.0f;
constexpr float kMenuMostWidth = 300.0f;
constexpr float kMenuScrollBar = 8.0f;

// Both the measuring and the placing of the rows in openDialMenu take their heights from here, so
// the menu's total height and its rows' positions agree.
float menuRowHeight(int kind) {
  if (kind == DialMenuRow::kSeparator) return 9.0f;
  return kind == DialMenuRow::kTitle ? 20.0f : 22.0f;
}

// Leaves enabled, actionId and depth at the row type's defaults; openDialMenu overwrites them for
// rows that come from the host.
DialMenuRow menuRow(int kind, const char* label, DialMenuAction action, bool checked = false) {
  DialMenuRow row;
  row.kind = kind;
  row.label = label;
  row.checked = checked;
  row.action = action;
  return row;
}

}  // namespace

// Builds the whole menu anew in three passes: collect the rows, measure them, then place the
// rectangle and the rows in it. Passing a negative windowX or windowY says there is no window
// position, which leaves out the row for the host's own menu.
void Editor::openDialMenu(Dial dial, Point anchor, int windowX, int windowY,
                          const std::vector<EditorController::HostMenuItem>& hostItems) {
  // A point that is not finite counts as the canvas's top left corner.
  if (!std::isfinite(anchor.x)) anchor.x = 0.0f;
  if (!std::isfinite(anchor.y)) anchor.y = 0.0f;
  // The menu counts as closed while its rows are rebuilt; its row number is set again near the
  // end, once the rows and the rectangle are complete.
  dialMenuRow_ = -1;
  dialMenuKeyRow_ = -1;
  dialMenuHoveredRow_ = -1;
  // The rows are placed below as if unscrolled, and setDialMenuScroll moves them by the difference
  // from this value, so it has to start at zero.
  dialMenuScroll_ = 0;
  dialMenuContentHeight_ = 0;
  dialMenuHasChecks_ = false;
  dialMenuRows_.clear();
  dialMenuDial_ = dial;
  // The anchor is kept for the value field that Type Value opens, and the window position for the
  // host's menu.
  dialMenuAnchor_ = anchor;
  dialMenuWindowX_ = windowX;
  dialMenuWindowY_ = windowY;

  std::vector<DialMenuRow>& rows = dialMenuRows_;
  // The display has no parameter behind it, so its menu gets neither a reset nor host rows. Its
  // two rows are alternatives, and one of them is checked.
  if (dial.row == kMenuRowDisplay) {
    rows.push_back(menuRow(DialMenuRow::kCheckItem, "Show Spectrum", DialMenuAction::ShowSpectrum,
                           !robotDisplay()));
    rows.push_back(
        menuRow(DialMenuRow::kCheckItem, "Show Robot", DialMenuAction::ShowRobot, robotDisplay()));
  } else {
    if (canTypeValue(dial.row)) {
      rows.push_back(menuRow(DialMenuRow::kItem, "Type Value\u2026", DialMenuAction::TypeValue));
    }
    rows.push_back(menuRow(DialMenuRow::kItem, "Reset to Default", DialMenuAction::ResetToDefault));
    if (dial.row == kMenuRowVowel) {
      // The camera counts as shown only when it is both chosen and running. If it is chosen but
      // not running, the check falls back to one of the two mouth rows, so the group still has a
      // checked row.
      const bool cameraShown = cameraOn_ && cameraStatus_.state == kMenuCameraRunning;
      rows.push_back(menuRow(DialMenuRow::kSeparator, "", DialMenuAction::HostItem));
      rows.push_back(menuRow(DialMenuRow::kCheckItem, "Show Mouth", DialMenuAction::ShowMouth,
                             !cameraShown && !ledMouth()));
      rows.push_back(menuRow(DialMenuRow::kCheckItem, "Show LED Mouth",
                             DialMenuAction::ShowLedMouth, !cameraShown && ledMouth()));
      if (cameraStatus_.state == kMenuCameraRunning) {
        rows.push_back(menuRow(DialMenuRow::kCheckItem, "Show Camera", DialMenuAction::ShowCamera,
                               cameraShown));
      }
    }
    // Items supplied by the host are listed in place. Without them, a single row that opens the
    // host's own menu is offered, if there is a window position and the controller allows it for
    // this row.
    if (!hostItems.empty()) {
      rows.push_back(menuRow(DialMenuRow::kSeparator, "", DialMenuAction::HostItem));
      for (const EditorController::HostMenuItem& item : hostItems) {
        DialMenuRow row = menuRow(item.kind, "", DialMenuAction::HostItem, item.checked);
        row.label = item.label;
        row.enabled = item.enabled;
        row.actionId = item.actionId;
        row.depth = item.depth;
        rows.push_back(std::move(row));
      }
    } else if (windowX >= 0 && windowY >= 0 && controller_.canPopupHostMenu(dial.row)) {
      rows.push_back(menuRow(DialMenuRow::kSeparator, "", DialMenuAction::HostItem));
      rows.push_back(menuRow(DialMenuRow::kItem, "Host Menu\u2026", DialMenuAction::HostMenu));
    }
  }
  for (const DialMenuRow& row : rows) {
    // A single check row is enough to widen the measure for all labels by 16 px.
    dialMenuHasChecks_ = dialMenuHasChecks_ || row.kind == DialMenuRow::kCheckItem;
  }

  // Measure: the widest label decides the width, within 160 .. 300.
  float width = kMenuLeastWidth, total = 2.0f * kMenuPadding;
  for (const DialMenuRow& row : rows) {
    total += menuRowHeight(row.kind);
    // A separator adds height but no width. Without a font nothing can be measured, and the width
    // stays at its least value.
    if (row.kind == DialMenuRow::kSeparator || !editorFont_) continue;
    const float size = row.kind == DialMenuRow::kTitle ? kSmallText.size : kHeaderText.size;
    const float depth = static_cast<float>(std::max(row.depth, 0));
    // Example: a 150 px label at depth 1 in a menu with checks needs 150 + 28 + 12 + 16 = 206 px.
    // A negative depth counts as 0.
    width = std::max(width, dorv::ui::measureTextAtSize(row.label, *editorFont_, size) + 28.0f +
                                12.0f * depth + (dialMenuHasChecks_ ? 16.0f : 0.0f));
  }
  // The padding is taken off because setDialMenuScroll compares this height with the view inside
  // the padding.
  dialMenuContentHeight_ = total - 2.0f * kMenuPadding;
  const float height = std::min(total, kMenuMostHeight);
  // Example: rows and padding of 900 px give a menu 822 tall with a scroll bar. The content is
  // then 892 and the view 814, so it scrolls by up to 78.
  const float scrollBar = total > kMenuMostHeight ? kMenuScrollBar : 0.0f;
  width = std::min(width + scrollBar, kMenuMostWidth);

  // Place: right of and below the click, moved left and flipped above to stay on the canvas.
  float x = anchor.x + 2.0f;
  if (kCanvasWidth - 4.0f - width < x) x = kCanvasWidth - 4.0f - width;
  x = std::round(std::max(x, kMenuPadding));
  float y = anchor.y + 2.0f;
  // If the menu fits neither below nor above the click, its top is held at the padding, and it may
  // then cover the click.
  if (y + height > kCanvasHeight - 4.0f) y = std::max(anchor.y - 2.0f - height, kMenuPadding);
  y = std::round(y);
  dialMenuRect_ = {x, y, width, height};

  float rowY = y + kMenuPadding;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    DialMenuRow& row = rows[i];
    row.rect = {x + kMenuPadding, rowY, width - 2.0f * kMenuPadding - scrollBar,
                menuRowHeight(row.kind)};
    rowY += row.rect.height;
    row.control = Control(Control::kButton, row.label);
    // The action captures the row's index, not a reference into the vector, and activateMenuRow
    // checks that index against the rows present when it runs.
    row.control.action = [this, index = static_cast<int>(i)] { activateMenuRow(index); };
  }

  // Set before layoutControls, so that the layout runs with the menu already open.
  dialMenuRow_ = dial.row;
  endGesture();
  layoutControls();
  needsRedraw_ = true;
}

// The rows, the dial and the anchor are kept: activateMenuRow still needs the last two after
// closing, and a row's action may be running as the menu closes. The layout is only marked as due,
// not done here.
void Editor::closeDialMenu() {
  dialMenuRow_ = -1;
  dialMenuKeyRow_ = -1;
  dialMenuHoveredRow_ = -1;
  needsRedraw_ = true;
  relayout_ = true;
}

// Both a click on a row's control and Enter in dialMenuKey end up here. A closed menu, an index
// out of range and a row that cannot be selected are ignored.
void Editor::activateMenuRow(int index) {
  if (dialMenuRow_ < 0 || index < 0 || index >= static_cast<int>(dialMenuRows_.size())) return;
  const DialMenuRow& chosen = dialMenuRows_[static_cast<std::size_t>(index)];
  if (!chosen.selectable()) return;
  // Copied out before the menu closes, so nothing below depends on the row still being there when
  // a choice opens a field or calls the controller.
  const DialMenuAction action = chosen.action;
  const std::uint32_t actionId = chosen.actionId;
  const int row = dialMenuDial_.row;
  closeDialMenu();
  switch (action) {
    case DialMenuAction::TypeValue:
      openValueField(dialMenuDial_, dialMenuAnchor_);
      break;
    case DialMenuAction::ResetToDefault: {
      // The display's row is one past the end of kParams and must not be used as an index there.
      if (row < 0 || row >= kMenuRowDisplay) break;
      endGesture();
      const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(row)];
      if (Control* control = dialMenuDial_.control) {
        // The default becomes a 0 to 1 position and is then scaled to the control's own range.
        // Example: a default of 5 in 0 to 20 is 0.25, a quarter of the way along the control.
        const double position = std::clamp(
            (info.defaultValue - info.minimum) / (info.maximum - info.minimum), 0.0, 1.0);
        control->value =
            control->minimum + static_cast<float>(position) * (control->maximum - control->minimum);
      }
      if (row == kMenuRowVowelSteps) {
        // The steps' octaves go with them, in one more complete edit.
        beginGesture(row);
        setParameter(row, info.defaultValue);
        // Octaves already at zero get no edit. Otherwise their edit opens and closes inside the
        // steps' gesture, and values_ is updated by hand because this path goes to the controller
        // directly.
        if (values_[kMenuRowStepOctaves] != 0.0) {
          controller_.beginEdit(kMenuRowStepOctaves);
          controller_.performEdit(kMenuRowStepOctaves, 0.0);
          controller_.endEdit(kMenuRowStepOctaves);
          values_[kMenuRowStepOctaves] = 0.0;
        }
        endGesture();
      } else {
        setParameter(row, info.defaultValue);
      }
      break;
    }
    case DialMenuAction::ShowMouth:
    case DialMenuAction::ShowCamera:
    case DialMenuAction::ShowLedMouth:
      // Choosing a mouth turns the camera off. Choosing the camera leaves the stored LED choice
      // alone, so the same mouth returns later.
      cameraOn_ = action == DialMenuAction::ShowCamera;
      updateCamera();
      if (action != DialMenuAction::ShowCamera) {
        setLedMouth(action == DialMenuAction::ShowLedMouth);
        controller_.storeLedMouth(ledMouth());
      }
      break;
    case DialMenuAction::HostMenu:
      controller_.popupHostMenu(row, dialMenuWindowX_, dialMenuWindowY_);
      break;
    case DialMenuAction::ShowSpectrum:
    case DialMenuAction::ShowRobot:
      setRobotDisplay(action == DialMenuAction::ShowRobot);
      controller_.storeShowRobot(robotDisplay());
      relayout_ = true;
      break;
    case DialMenuAction::HostItem:
      controller_.performHostMenuItem(row, actionId);
      break;
  }
  needsRedraw_ = true;
}

// Returns true when the menu used the key. Enter is left unused until a row has been picked with
// the keys.
bool Editor::dialMenuKey(int code) {
  using dorv::ui::Context;
  const int count = static_cast<int>(dialMenuRows_.size());
  const auto selectable = [&](int i) {
    return dialMenuRows_[static_cast<std::size_t>(i)].selectable();
  };
  int next = dialMenuKeyRow_;
  switch (code) {
    case Context::kKeyEnter:
      if (dialMenuKeyRow_ < 0) return false;
      activateMenuRow(dialMenuKeyRow_);
      return true;
    case Context::kKeyEscape:
      closeDialMenu();
      return true;
    case Context::kKeyUp:
      // With no row picked, Up starts from the last row and Down from the first. If no selectable
      // row lies further on, the current one stays, so the keys do not wrap round.
      for (int i = (dialMenuKeyRow_ < 0 ? count : dialMenuKeyRow_) - 1; i >= 0; --i) {
        if (selectable(i)) {
          next = i;
          break;
        }
      }
      break;
    case Context::kKeyDown:
      for (int i = dialMenuKeyRow_ + 1; i < count; ++i) {
        if (selectable(i)) {
          next = i;
          break;
        }
      }
      break;
    case Context::kKeyHome:
    case Context::kKeyEnd: {
      // Cleared first, so a menu without a selectable row ends with none picked.
      next = -1;
      for (int k = 0; k < count; ++k) {
        const int i = code == Context::kKeyHome ? k : count - 1 - k;
        if (selectable(i)) {
          next = i;
          break;
        }
      }
      break;
    }
    default:
      return false;
  }
  dialMenuKeyRow_ = next;
  if (next >= 0) {
    // Scroll the row into view within the menu's padding.
    const DialMenuRow& row = dialMenuRows_[static_cast<std::size_t>(next)];
    const float top = dialMenuRect_.y + kMenuPadding;
    const float bottom = top + dialMenuRect_.height - 2.0f * kMenuPadding;
    if (row.rect.y < top) {
      // Row rectangles already include the scroll, so it is added back to get a content offset.
      // Example: top 100, scroll 44 and a row at 78 give 78 + 44 - 100 = 22, which brings the row
      // to 100.
      setDialMenuScroll(row.rect.y + dialMenuScroll_ - top);
    } else if (row.rect.bottom() > bottom) {
      setDialMenuScroll(row.rect.bottom() + dialMenuScroll_ - bottom);
    }
  }
  needsRedraw_ = true;
  return true;
}

// Takes an absolute offset and limits it to the content. NaN is refused because a clamp would let
// it through, while an infinite offset simply goes to one end.
void Editor::setDialMenuScroll(float offset) {
  if (std::isnan(offset)) return;
  const float most =
      std::max(dialMenuContentHeight_ - (dialMenuRect_.height - 2.0f * kMenuPadding), 0.0f);
  const float scroll = std::clamp(offset, 0.0f, most);
  if (scroll == dialMenuScroll_) return;
  for (DialMenuRow& row : dialMenuRows_) row.rect.y -= scroll - dialMenuScroll_;
  dialMenuScroll_ = scroll;
  layoutControls();
  needsRedraw_ = true;
}

// The shared path for loading a user preset. An open gesture is ended before the load, and the
// editor's values are read back even if the load fails.
bool Editor::loadUserRow(const std::string& name) {
  endGesture();
  if (presetMenuOpen_) {
    presetMenuOpen_ = false;
    relayout_ = true;
  }
  const bool loaded = controller_.loadUserPreset(name);
  syncFromController();
  needsRedraw_ = true;
  return loaded;
}

// Ends any gesture and syncs first, so the step starts from the controller's present preset.
void Editor::stepPreset(int direction) {
  endGesture();
  syncFromController();
  const std::vector<std::string> names = controller_.userPresetNames();
  const int count = kMenuFactoryCount + static_cast<int>(names.size());
  int start = chosenFactoryPreset_;
  const auto current = std::find(names.begin(), names.end(), currentUserPreset_);
  if (!currentUserPreset_.empty() && current != names.end()) {
    // A user preset that is still in the list takes precedence over the chosen factory preset.
    start = kMenuFactoryCount + static_cast<int>(current - names.begin());
  } else if (start < 0) {
    // From nothing, "next" is the first factory preset and "previous" the last entry.
    start = direction > 0 ? -1 : 0;
  }
  // A user preset that fails to load is passed over, at most once round the whole sequence.
  for (int attempt = 0; attempt < count; ++attempt) {
    // The remainder of a negative number is negative in C++, hence the added count. Example with
    // 12 presets: from 0 with direction -1, -1 + 12 gives 11, the last one.
    start = ((start + direction) % count + count) % count;
    if (start < kMenuFactoryCount) {
      onFactoryPresetRow(start);
      return;
    }
    if (loadUserRow(names[static_cast<std::size_t>(start - kMenuFactoryCount)])) return;
  }
}

// Clears away a drag, a field or a menu before loading, so a half typed value is dropped and not
// applied to the new preset.
bool Editor::loadUserPreset(const std::string& name) {
  // The drag in progress is cancelled where the pointer last was.
  if (pressed_) pointer(3, pointer_.x, pointer_.y, 0);
  if (textFieldMode_ == kFieldRename || textFieldMode_ == kFieldValue) closeTextField(false);
  if (dialMenuRow_ >= 0) closeDialMenu();
  const bool loaded = loadUserRow(name);
  // No pointer event need follow this call, so a layout that is due is done now.
  if (relayout_) layoutControls();
  return loaded;
}

}  // namespace editor
