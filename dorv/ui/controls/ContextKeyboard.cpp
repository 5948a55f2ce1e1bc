// Context: the keyboard. Focus traversal with Tab (scrolling the new focus into view), Escape,
// buttons and toggles held by Enter or Space, stepping values, caret movement, selection and
// deletion in text fields, and scrolling scroll views.
#include <algorithm>
#include <cmath>

#include "dorv/ui/text/BidiClass.h"
#include "dorv/ui/controls/Context.h"
#include "dorv/ui/text/GraphemeCluster.h"

namespace dorv::ui {
namespace {

// Pixels a scroll view moves for an arrow key.
constexpr float kArrowScroll = 40.0f;
// Slack for values that sit on a step up to float error when stepping to the next.
constexpr double kStepSlack = 0.0001;

// The paragraph direction the text lays out in: its first strong character outside isolates.
bool rightToLeftParagraph(std::string_view text) {
  // Depth of open isolates. Strong characters count at depth zero, so an embedded right-to-left
  // isolate does not turn a left-to-right text around.
  int isolates = 0;
  for (size_t i = 0; i < text.size();) {
    switch (bidiClass(decodeUtf8(text, i))) {
      case BidiClass::LRI:
      case BidiClass::RLI:
      case BidiClass::FSI:
        ++isolates;
        break;
      case BidiClass::PDI:
        // A closing mark without an opener is ignored; a negative depth would hide the strong
        // characters after it.
        if (isolates > 0) --isolates;
        break;
      case BidiClass::L:
        if (isolates == 0) return false;
        break;
      case BidiClass::R:
      case BidiClass::AL:
        if (isolates == 0) return true;
        break;
      default:
        break;
    }
  }
  // Empty text, or text of digits and punctuation alone, counts as left to right.
  return false;
}

}  // namespace

bool Context::key(int code, bool down, bool shift, bool ctrl) {
  if (code < kKeyTab || code > kKeyPageDown) return false;
  // A key going down shows the focus even if the focused control ignores that key. This undoes the
  // hiding done by a pointer press.
  if (down && !focusVisible_) {
    focusVisible_ = true;
    ++revision;
  }
  if (code == kKeyTab) return down ? keyTab(shift) : true;
  Control* const control = focused_;
  if (!control || control->disabled) return false;
  if (code == kKeyEscape) {
    // Also ends a drag in progress and a held Enter or Space, so their later release does not
    // click.
    cancelPointers();
    if (control->kind == Control::kTextField) control->textScroll = 0.0f;
    focused_ = nullptr;
    keyboardPress_ = false;
    ++revision;
    return true;
  }
  // Buttons and toggles are handled before the test for down because they click on release. The
  // other kinds act when the key goes down.
  if (control->kind == Control::kButton || control->kind == Control::kToggle) {
    return keyButton(*control, code, down);
  }
  if (!down) return true;
  switch (control->kind) {
    case Control::kSlider:
    case Control::kVerticalDrag:
      return keyValue(*control, code);
    case Control::kTextField:
      return keyTextField(*control, code, shift, ctrl);
    case Control::kScrollView:
      return keyScrollView(*control, code);
    default:
      return false;
  }
}

bool Context::keyTab(bool shift) {
  const size_t count = placed_.size();
  // With no usable focus, Tab starts from the first entry and shift+Tab from the last.
  const std::ptrdiff_t current = focused_ && !focused_->disabled ? indexOf(*focused_) : -1;
  for (size_t k = 1; k <= count; ++k) {
    size_t i;
    if (current < 0) {
      i = shift ? count - k : k - 1;
    } else {
      // Adding count before subtracting keeps the unsigned value from wrapping below zero: from
      // entry 0 of 4, shift+Tab gives (0 + 4 - 1) % 4 = 3. The last round returns to the current
      // entry, so a lone enabled control keeps the focus.
      i = shift ? (size_t(current) + count - k) % count : (size_t(current) + k) % count;
    }
    if (placed_[i].control->disabled) continue;
    focus(placed_[i].control);
    scrollIntoView(i);
    return true;
  }
  return false;
}

bool Context::keyButton(Control& control, int code, bool down) {
  if (code != kKeyEnter && code != kKeySpace) return false;
  const bool held = keyboardPress_;
  // Repeated downs while the key is held just set this again, so one hold gives one click. focus
  // clears it, so a key pressed on one control and released on another clicks neither.
  keyboardPress_ = down;
  ++revision;
  if (!down && held) activate(control);
  return true;
}

bool Context::keyValue(Control& control, int code) {
  if (!(control.minimum < control.maximum)) return false;
  const double minimum = control.minimum;
  const double step = control.step > 0.0f ? control.step : 1.0;
  const double steps = (control.value - minimum) / step;
  double value;
  switch (code) {
    case kKeyHome:
      value = minimum;
      break;
    case kKeyEnd:
      value = control.maximum;
      break;
    case kKeyLeft:
    case kKeyDown:
      // Goes to the next step below, not one step's width down. With step 1, 2.5 goes to 2 and 3
      // goes to 2; the slack makes 3.00001 count as 3, so it also goes to 2.
      value = (std::ceil(steps - kStepSlack) - 1.0) * step + minimum;
      break;
    case kKeyRight:
    case kKeyUp:
      value = (std::floor(steps + kStepSlack) + 1.0) * step + minimum;
      break;
    default:
      return false;
  }
  // The maximum may lie between steps. With 0 to 10 and step 4, Right from 8 reaches 12 and is cut
  // to 10, and Left from 10 returns to 8.
  control.value = std::max(control.minimum, std::min(float(value), control.maximum));
  activate(control);
  return true;
}

bool Context::keyTextField(Control& field, int code, bool shift, bool ctrl) {
  clampSelection(field);
  const std::string_view text = field.text;
  const std::uint32_t length = std::uint32_t(text.size());
  std::uint32_t caret = field.caret;
  std::uint32_t anchor = field.anchor;
  switch (code) {
    case kKeyLeft:
    case kKeyRight: {
      // Text offsets run in reading order, so in a right-to-left paragraph the Left key moves to
      // higher offsets.
      const bool forward = (code == kKeyRight) != rightToLeftParagraph(text);
      // Without shift, an arrow key first collapses a selection to its edge in the direction of
      // travel instead of moving past it.
      if (!shift && caret != anchor) {
        caret = forward ? std::max(caret, anchor) : std::min(caret, anchor);
      } else {
        caret = std::uint32_t(forward ? nextClusterBoundary(text, caret) : previousClusterBoundary(text, caret));
      }
      if (!shift) anchor = caret;
      break;
    }
    case kKeyHome:
    case kKeyEnd:
      caret = code == kKeyHome ? 0 : length;
      if (!shift) anchor = caret;
      break;
    case kKeyBackspace:
    case kKeyDelete:
      if (caret == anchor) {
        // With nothing selected, the neighbouring cluster is selected and then removed like any
        // selection. Backspace after an e with a combining accent thus removes both. text views
        // the field's string, so it is not used after the replacement.
        field.anchor = std::uint32_t(code == kKeyBackspace ? previousClusterBoundary(text, caret)
                                                           : nextClusterBoundary(text, caret));
        if (field.anchor == caret) return true;  // at the start or the end
      }
      replaceSelection(field, {});
      return true;
    case kKeySelectAll:
      if (!ctrl) return false;
      anchor = 0;
      caret = length;
      break;
    default:
      return false;
  }
  field.caret = caret;
  field.anchor = anchor;
  ++revision;
  scrollCaretIntoView(field);
  return true;
}

bool Context::keyScrollView(Control& view, int code) {
  const std::ptrdiff_t entry = indexOf(view);
  if (entry < 0) return false;
  const Rect rect = placed_[size_t(entry)].rect;
  const bool wide = view.contentWidth > rect.width;
  // When the content overflows sideways but fits in height, Home and End work along the width.
  const bool horizontal = wide && rect.height >= view.contentHeight;
  switch (code) {
    case kKeyHome:
      horizontal ? setScrollX(view, 0.0f) : setScrollY(view, 0.0f);
      return true;
    case kKeyEnd:
      // The content's full size lies past the last valid offset and setScroll cuts it back: 800 in
      // a view of 200 ends at 600.
      horizontal ? setScrollX(view, view.contentWidth) : setScrollY(view, view.contentHeight);
      return true;
    case kKeyLeft:
    case kKeyRight:
      if (!wide) return false;
      setScrollX(view, view.scrollX + (code == kKeyLeft ? -kArrowScroll : kArrowScroll));
      return true;
    case kKeyUp:
    case kKeyDown:
      setScrollY(view, view.value + (code == kKeyUp ? -kArrowScroll : kArrowScroll));
      return true;
    case kKeyPageUp:
    case kKeyPageDown:
      setScrollY(view, view.value + (code == kKeyPageUp ? -rect.height : rect.height));
      return true;
    default:
      return false;
  }
}

void Context::scrollIntoView(size_t entry) {
  Rect target = placed_[entry].rect;
  for (std::int32_t parent = parentIndex_[entry]; parent >= 0; parent = parentIndex_[size_t(parent)]) {
    const PlacedControl& outer = placed_[size_t(parent)];
    Control& view = *outer.control;
    if (view.kind == Control::kScrollView) {
      const Rect& area = outer.rect;
      // Just far enough: the nearer edge of the target meets the view's edge.
      const auto shiftFor = [](float start, float end, float areaStart, float areaEnd) {
        if (start < areaStart) return start - areaStart;
        if (end > areaEnd) return end - areaEnd;
        return 0.0f;
      };
      const float oldY = view.value, oldX = view.scrollX;
      // A target from 230 to 260 in an area from 0 to 200 needs 60 more offset. The result is then
      // kept within the content. A target that sticks out on both sides is aligned at its start.
      const float newY = std::max(0.0f, std::min(oldY + shiftFor(target.y, target.bottom(), area.y, area.bottom()),
                                                 std::max(0.0f, view.contentHeight - area.height)));
      const float newX = std::max(0.0f, std::min(oldX + shiftFor(target.x, target.right(), area.x, area.right()),
                                                 std::max(0.0f, view.contentWidth - area.width)));
      if (newY != oldY || newX != oldX) {
        view.value = newY;
        view.scrollX = newX;
        ++revision;
        // Unlike setScroll, this moves the placed entries at once. Hit tests and the outer views
        // handled next in this loop then work with the new positions without another layout pass.
        shiftContents(size_t(parent), newX - oldX, newY - oldY);
        target.x -= newX - oldX;
        target.y -= newY - oldY;
      }
    }
    // Outer views need to show just the part of the target that is visible through this one.
    target = target.intersect(outer.rect);
  }
}

void Context::shiftContents(size_t view, float dx, float dy) {
  for (size_t i = view + 1; i < placed_.size(); ++i) {
    // Parents come before their children, so the chain climbs to the view or passes below it.
    std::int32_t k = parentIndex_[i];
    while (k > std::int32_t(view)) k = parentIndex_[size_t(k)];
    // The chain ended below the view, so this entry is not inside it and stays where it is.
    if (k != std::int32_t(view)) continue;
    PlacedControl& entry = placed_[i];
    entry.rect.x -= dx;
    entry.rect.y -= dy;
    const std::int32_t parent = parentIndex_[i];
    // Direct children keep their clip, as the view itself has not moved. Deeper entries take
    // theirs from a parent that has, and since parents come earlier in the list its rect and clip
    // are already up to date.
    if (parent != std::int32_t(view)) {
      entry.clip = placed_[size_t(parent)].rect.intersect(placed_[size_t(parent)].clip);
    }
  }
}

}  // namespace dorv::ui
