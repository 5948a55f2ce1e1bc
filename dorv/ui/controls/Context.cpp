// Context: layout passes, hit testing, state bits, pointer gestures and text insertion. The
// keyboard is in ContextKeyboard.cpp.
#include "dorv/ui/controls/Context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dorv/ui/text/GraphemeCluster.h"
#include "dorv/ui/text/TextStyle.h"

namespace dorv::ui {
namespace {

// Travel in pixels before a press inside a scroll view becomes scrolling.
constexpr float kScrollSlop = 5.0f;
// Width of the band along a scroll view's right and bottom edges that grabs its scroll bars.
constexpr float kBarGrab = 12.0f;
// Room kept after the caret at a text field's right edge.
constexpr float kCaretRoom = 14.0f;

// v limited to lo..hi; a NaN gives lo.
float clampTo(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

bool sameCells(const Font& a, const Font& b) {
  for (size_t i = 0; i < a.cells.size(); ++i) {
    const GlyphCell& p = a.cells[i];
    const GlyphCell& q = b.cells[i];
    if (p.x != q.x || p.y != q.y || p.width != q.width || p.height != q.height || p.advance != q.advance ||
        p.top != q.top || p.bottom != q.bottom) {
      return false;
    }
  }
  return true;
}

// The scalar fields come first, so a changed size or atlas slot ends the comparison before the
// cells and the cell map are walked. This runs once per layout pass while the same font object is
// handed in.
bool sameFont(const Font& a, const Font& b) {
  const auto sameCellMap = [&] {
    return std::equal(a.cellMap.begin(), a.cellMap.end(), b.cellMap.begin(), b.cellMap.end(),
                      [](const auto& p, const auto& q) {
                        return p.first == q.first && std::memcmp(&p.second, &q.second, sizeof(GlyphCell)) == 0;
                      });
  };
  return a.firstLayer == b.firstLayer && a.atlasSlot == b.atlasSlot && a.size == b.size &&
         a.alphaGlyphs == b.alphaGlyphs && a.distanceGlyphs == b.distanceGlyphs &&
         a.distanceRange == b.distanceRange && a.edgeBias == b.edgeBias && a.weight == b.weight &&
         a.baseline == b.baseline && a.ascender == b.ascender && a.descender == b.descender &&
         a.kerning == b.kerning && a.source == b.source && sameCells(a, b) && sameCellMap();
}

}  // namespace

Context::Context() {
  // pointer refuses a press while another is active, so this capacity is not outgrown.
  presses_.reserve(4);
  filtered_.reserve(64);
}

// ---- Layout ----

void Context::beginLayout(float width, float height, const Font& font) {
  placed_.clear();
  parentIndex_.clear();
  view_ = {0.0f, 0.0f, width, height};
  // The same Font object may have been changed in place, so an equal address is not enough and the
  // contents are compared too. Text layout reads the copy in font_, not the caller's object.
  if (&font != fontSource_ || !sameFont(font, font_)) {
    font_ = font;
    fontSource_ = &font;
  }
}

void Context::place(Control& control, Rect rect, Control* parentScrollView) {
  std::int32_t parentIndex = -1;
  Rect clip = view_;
  if (parentScrollView) {
    const std::ptrdiff_t found = indexOf(*parentScrollView);
    // The control is left out of placed_, so hit tests miss it, stateOf reports it as disabled and
    // endLayout takes focus and presses from it. A parent placed after its child ends here too.
    if (found < 0) return;
    parentIndex = std::int32_t(found);
    // Each scroll view of the chain shifts what lies inside it by its offsets.
    for (std::int32_t k = parentIndex; k >= 0; k = parentIndex_[size_t(k)]) {
      const Control& view = *placed_[size_t(k)].control;
      if (view.kind != Control::kScrollView) continue;
      rect.x -= view.scrollX;
      rect.y -= view.value;
    }
    const PlacedControl& parent = placed_[size_t(parentIndex)];
    // The parent's clip already holds the limits of everything around it, so one intersection
    // covers the whole chain. The parent's rect is used as shifted, in the same coordinates as
    // rect.
    clip = parent.rect.intersect(parent.clip);
  }
  if (control.kind == Control::kScrollView) {
    // The offsets are limited here, before the children are placed, because their place calls
    // subtract them. With content 500 high in a view 200 high, an offset of 350 left from longer
    // content becomes 300. Content smaller than the view gives 0.
    control.value = clampTo(control.value, 0.0f, std::max(0.0f, control.contentHeight - rect.height));
    control.scrollX = clampTo(control.scrollX, 0.0f, std::max(0.0f, control.contentWidth - rect.width));
  }
  // A hint for indexOf, which checks it against placed_ before use. A control placed twice keeps
  // the index of its later entry.
  control.placedIndex_ = std::uint32_t(placed_.size());
  placed_.push_back({&control, rect, clip, parentScrollView});
  parentIndex_.push_back(parentIndex);
}

void Context::endLayout() {
  // Controls that left the layout may already be gone: look at them only once found placed.
  const auto gone = [this](const Control* c) { return findPlaced(c) < 0 || c->disabled; };
  if (focused_ && gone(focused_)) {
    // A focused control that is disabled but still placed may be read, so its text returns to the
    // start. One that is not placed is compared by address alone.
    if (findPlaced(focused_) >= 0 && focused_->kind == Control::kTextField) focused_->textScroll = 0.0f;
    focused_ = nullptr;
    keyboardPress_ = false;
    ++revision;
  }
  const size_t before = presses_.size();
  // A press that has become scrolling has no pressed control and lives on as long as its scroll
  // view is placed. A disabled pressed control ends its press, so the later pointer up finds none
  // and clicks nothing.
  std::erase_if(presses_, [&](const Press& press) {
    return (press.pressed && gone(press.pressed)) || (press.scrollTarget && findPlaced(press.scrollTarget) < 0);
  });
  for (Press& press : presses_) {
    // Losing the control under the pointer does not end the gesture. The next move fills this in
    // again from its hit test.
    if (press.under && findPlaced(press.under) < 0) press.under = nullptr;
  }
  if (presses_.size() != before && presses_.empty()) cancelPointers();
  if (hovered_ && gone(hovered_)) hovered_ = nullptr;
  // The owner may have changed the text or the field's width since the last pass, so the caret and
  // the scroll offset are checked again against the new rect.
  if (focused_ && focused_->kind == Control::kTextField) scrollCaretIntoView(*focused_);
}

std::ptrdiff_t Context::findPlaced(const Control* control) const {
  for (size_t i = placed_.size(); i-- > 0;) {
    if (placed_[i].control == control) return std::ptrdiff_t(i);
  }
  return -1;
}

std::ptrdiff_t Context::indexOf(const Control& control) const {
  // placedIndex_ can be left over from an earlier pass, so it counts only if that entry still
  // points to this control. Otherwise the search from the end finds the last placement.
  const size_t hint = control.placedIndex_;
  if (hint < placed_.size() && placed_[hint].control == &control) return std::ptrdiff_t(hint);
  return findPlaced(&control);
}

// ---- Queries ----

std::ptrdiff_t Context::hitTest(float x, float y) const {
  // Later entries lie on top, so the walk runs backwards and the first match is the topmost.
  for (size_t i = placed_.size(); i-- > 0;) {
    const PlacedControl& entry = placed_[i];
    // A disabled control does not block the point: the search goes on to whatever lies beneath it,
    // often its scroll view.
    if (entry.control->disabled) continue;
    const Rect visible = entry.rect.intersect(entry.clip);
    // The right and bottom edges are excluded, so a point on the border between two adjoining
    // controls belongs to one of them.
    if (visible.width > 0.0f && visible.height > 0.0f && x >= visible.x && x < visible.right() &&
        y >= visible.y && y < visible.bottom()) {
      return std::ptrdiff_t(i);
    }
  }
  return -1;
}

Control* Context::controlAt(float x, float y) const {
  const std::ptrdiff_t hit = hitTest(x, y);
  return hit < 0 ? nullptr : placed_[size_t(hit)].control;
}

int Context::stateOf(const Control& control) const {
  if (indexOf(control) < 0) return kDisabled;
  int state = 0;
  if (hovered_ == &control) state |= kHovered;
  if (focused_ == &control && focusVisible_) state |= kFocused;
  const bool pointerPress = std::any_of(presses_.begin(), presses_.end(), [&](const Press& press) {
    // A pressed control looks pressed while the pointer is over it. Sliding off clears the bit and
    // sliding back restores it, matching the pointer up, which clicks when released over the same
    // control.
    return press.pressed == &control && press.under == &control;
  });
  if (pointerPress || (focused_ == &control && keyboardPress_)) state |= kPressed;
  if (control.disabled) state |= kDisabled;
  return state;
}

// ---- Focus and activation ----

void Context::focus(Control* control) {
  if (control && (indexOf(*control) < 0 || control->disabled)) return;
  if (control == focused_) return;
  if (focused_ && focused_->kind == Control::kTextField && indexOf(*focused_) >= 0) {
    // A field that loses focus shows the start of its text again. The newly focused one is
    // scrolled to its caret below.
    focused_->textScroll = 0.0f;
  }
  focused_ = control;
  keyboardPress_ = false;
  ++revision;
  if (control && control->kind == Control::kTextField) scrollCaretIntoView(*control);
}

void Context::activate(Control& control) {
  if (control.disabled) return;
  // The toggle flips and the revision moves before the action, so the action sees the new state.
  // The action comes last because it may call back into the context.
  if (control.kind == Control::kToggle) control.on = !control.on;
  ++revision;
  if (control.action) control.action();
}

void Context::cancelPointers() {
  presses_.clear();
  hovered_ = nullptr;
  keyboardPress_ = false;
  ++revision;
}

// ---- Pointer ----

Context::Press* Context::pressOf(int pointerId) {
  for (Press& press : presses_) {
    if (press.pointerId == pointerId) return &press;
  }
  return nullptr;
}

bool Context::pointer(int type, int pointerId, float x, float y, bool dragScrolls) {
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const std::ptrdiff_t hit = hitTest(x, y);
  Control* const hitControl = hit < 0 ? nullptr : placed_[size_t(hit)].control;
  Press* const press = pressOf(pointerId);
  switch (type) {
    case kPointerDown:
      // One press at a time: a second pointer, or this one again, is refused.
      if (!presses_.empty()) return false;
      // Focus gained by pointer is kept but not shown: stateOf leaves out kFocused until the next
      // key goes down.
      focusVisible_ = false;
      if (!hitControl) {
        focus(nullptr);
        return false;
      }
      pointerDown(pointerId, size_t(hit), x, y, dragScrolls);
      return true;
    case kPointerMove:
      if (!press) {
        if (!presses_.empty()) return false;
        if (hovered_ != hitControl) {
          hovered_ = hitControl;
          ++revision;
        }
        return hitControl != nullptr;
      }
      // The hovered control and the one under the press are kept equal during a gesture, and the
      // revision moves when either changes because the pressed look depends on them.
      if (hovered_ != hitControl || press->under != hitControl) {
        hovered_ = press->under = hitControl;
        ++revision;
      }
      pointerMove(*press, x, y);
      return true;
    case kPointerUp: {
      if (!press) return false;
      hovered_ = hitControl;
      // The press is copied because the erase below invalidates the pointer. It is removed before
      // activate runs, so the action finds no press active and may change the layout or cancel
      // pointers.
      const Press ended = *press;
      presses_.erase(presses_.begin() + (press - presses_.data()));
      ++revision;
      // pressed is null once the gesture became scrolling, so such a release does not click.
      // Sliders and vertical drags are left out because their action already ran as the value
      // changed.
      if (ended.pressed && ended.pressed == hitControl &&
          (ended.pressed->kind == Control::kButton || ended.pressed->kind == Control::kToggle)) {
        activate(*ended.pressed);
      }
      return true;
    }
    case kPointerCancel:
      if (!press) return false;
      presses_.erase(presses_.begin() + (press - presses_.data()));
      if (presses_.empty()) cancelPointers();
      ++revision;
      return true;
    default:
      return false;
  }
}

void Context::pointerDown(int pointerId, size_t hit, float x, float y, bool dragScrolls) {
  Control& control = *placed_[hit].control;
  // The caret goes where the text was shown: focusing may scroll the text to the old caret.
  const std::uint32_t clickCaret = control.kind == Control::kTextField ? caretFromX(placed_[hit], x) : 0;
  focus(&control);
  hovered_ = &control;
  Press press;
  press.pointerId = pointerId;
  press.pressed = press.under = &control;
  press.startX = x;
  press.startY = y;
  Control* const parent = placed_[hit].parent;
  if (control.kind == Control::kScrollView) {
    // A press on the view itself can scroll it even when dragScrolls is false. A press on a child
    // needs that flag, and a child with its own pointer handler keeps its drags.
    press.scrollTarget = &control;
  } else if (dragScrolls && !control.pointerHandler && parent && parent->kind == Control::kScrollView) {
    press.scrollTarget = parent;
  }
  if (press.scrollTarget) {
    // Scrolling works from these starting offsets and the total travel, not from one move to the
    // next. A drag past the end therefore loses nothing when the pointer comes back.
    press.scrollYAtStart = press.scrollTarget->value;
    press.scrollXAtStart = press.scrollTarget->scrollX;
  }
  if (control.kind == Control::kScrollView) {
    const Rect& rect = placed_[hit].rect;
    // In the corner where both bands meet, the horizontal bar wins if the content is wider than
    // the view. Otherwise the press falls to the vertical bar.
    if (control.contentWidth > rect.width && y >= rect.bottom() - kBarGrab) {
      press.horizontalBar = true;
    } else if (x >= rect.right() - kBarGrab) {
      press.verticalBar = true;
    }
  }
  presses_.push_back(press);
  switch (control.kind) {
    case Control::kSlider:
      setSliderFromX(control, x);  // may run the action
      // The action may have cancelled the presses, so the press is looked up again by its id
      // instead of through presses_.back().
      if (Press* kept = pressOf(pointerId)) kept->valueAtPress = control.value;
      break;
    case Control::kVerticalDrag:
      presses_.back().valueAtPress = control.value;
      break;
    case Control::kTextField:
      control.caret = control.anchor = clickCaret;
      scrollCaretIntoView(control);
      break;
    default:
      break;
  }
  if (control.pointerHandler) control.pointerHandler({x, y}, true);
  ++revision;
}

void Context::pointerMove(Press& press, float x, float y) {
  const float travelX = std::abs(x - press.startX);
  const float travelY = std::abs(y - press.startY);
  const bool barGrabbed = press.verticalBar || press.horizontalBar;
  // A slider dragged across, or a vertical drag dragged up and down, keeps the gesture.
  if (press.scrollTarget && press.pressed && !barGrabbed) {
    // This comes before the scroll test so that the control can claim the gesture first. Moving 8
    // px across and 3 px down on a slider drops the scroll target for the rest of the press; 3 px
    // across and 8 px down leaves it to a tall scroll view.
    const int kind = press.pressed->kind;
    if ((kind == Control::kSlider && travelX > kScrollSlop && travelX >= travelY) ||
        (kind == Control::kVerticalDrag && travelY > kScrollSlop && travelY >= travelX)) {
      press.scrollTarget = nullptr;
    }
  }
  const std::ptrdiff_t viewIndex = press.scrollTarget ? indexOf(*press.scrollTarget) : -1;
  if (viewIndex >= 0) {
    Control& view = *press.scrollTarget;
    const Rect rect = placed_[size_t(viewIndex)].rect;
    const bool wide = view.contentWidth > rect.width;
    const bool tall = view.contentHeight > rect.height;
    // Once scrolling, the press keeps scrolling whatever its travel.
    if (!press.pressed || barGrabbed || (wide && travelX > kScrollSlop) || (tall && travelY > kScrollSlop)) {
      const auto track = [this](float viewSize, float contentSize) {
        // The thumb's length is to the view as the view is to the content, but at least
        // minimumThumb, and the track is what remains for it to travel. A view of 200 over content
        // of 800 gives a thumb of 50 and a track of 150.
        const float thumb = std::max(minimumThumb, viewSize * viewSize / std::max(1.0f, contentSize));
        return viewSize - std::min(thumb, viewSize);
      };
      if (press.horizontalBar) {
        // Offset moved per pixel of thumb travel. With a view of 200, content of 800 and a track
        // of 150 this is 600 / 150 = 4, so dragging the thumb 10 px scrolls by 40.
        const float perPixel =
            (view.contentWidth - rect.width) / std::max(1.0f, track(rect.width, view.contentWidth));
        setScrollX(view, (x - press.startX) * perPixel + press.scrollXAtStart);
      } else {
        // Dragged content follows the pointer, so moving up raises the offset by the same amount.
        // A dragged bar goes the other way, hence the minus sign: moving down raises it, by more
        // than one pixel per pixel when the content is longer.
        const float factor =
            press.verticalBar
                ? -(view.contentHeight - rect.height) / std::max(1.0f, track(rect.height, view.contentHeight))
                : 1.0f;
        setScrollY(view, press.scrollYAtStart + (press.startY - y) * factor);
        if (wide && !press.verticalBar) setScrollX(view, press.scrollXAtStart + press.startX - x);
      }
      if (press.pressed) {
        press.pressed = nullptr;  // a scrolling press never clicks
        ++revision;
      }
      return;
    }
  }
  if (!press.pressed) return;
  Control& control = *press.pressed;
  switch (control.kind) {
    case Control::kSlider:
      setSliderFromX(control, x);
      break;
    case Control::kVerticalDrag:
      dragVertical(control, press, y);
      break;
    case Control::kTextField:
      if (const std::ptrdiff_t entry = indexOf(control); entry >= 0) {
        moveCaret(control, caretFromX(placed_[size_t(entry)], x), true);
      }
      break;
    default:
      break;
  }
  // The press may be gone after an action; the control stays.
  if (control.pointerHandler) control.pointerHandler({x, y}, false);
}

void Context::dragVertical(Control& control, const Press& press, float y) {
  const double minimum = control.minimum, maximum = control.maximum;
  const double step = control.step > 0.0f ? control.step : 1.0;
  const double travel = double(press.startY) - y;
  // Distances are taken from the minimum so that steps count from there. With a range of 0 to 100,
  // a drag range of 160, step 5 and 50 at the press, 30 px upwards adds 18.75. The raw 68.75 is
  // 13.75 steps, which rounds to 14 and gives 70.
  const double raw = travel * (maximum - minimum) / std::max(1.0, double(verticalDragRange)) +
                     press.valueAtPress - minimum;
  const double snapped = std::round(raw / step) * step + minimum;
  const float value = clampTo(float(snapped), control.minimum, control.maximum);
  // Moves within one step end here, so the action runs once per new value and not for every
  // pointer event.
  if (value == control.value) return;
  control.value = value;
  activate(control);
}

void Context::setSliderFromX(Control& slider, float x) {
  const std::ptrdiff_t entry = indexOf(slider);
  if (entry < 0 || slider.disabled || !(slider.minimum < slider.maximum)) return;
  const Rect& rect = placed_[size_t(entry)].rect;
  // The share of the track left of the pointer, without the inset at each end. In a slider 220
  // wide with an inset of 10, a point 60 px in gives 50 / 200 = 0.25.
  const float t = clampTo((x - rect.x - sliderInset) / std::max(1.0f, rect.width - 2.0f * sliderInset), 0.0f, 1.0f);
  const double step = slider.step > 0.0f ? slider.step : 1.0;
  const double snapped =
      std::round((double(slider.maximum) - slider.minimum) * t / step) * step + slider.minimum;
  // Rounding can pass the maximum when the range is no whole number of steps. A range of 0 to 10
  // with step 4 rounds its far end to 12, which is cut to 10.
  const float value = clampTo(float(snapped), slider.minimum, slider.maximum);
  if (value == slider.value) return;
  slider.value = value;
  activate(slider);
}

void Context::setScrollY(Control& view, float y) { setScroll(view, false, y); }

void Context::setScrollX(Control& view, float x) { setScroll(view, true, x); }

void Context::setScroll(Control& view, bool horizontal, float to) {
  const std::ptrdiff_t entry = indexOf(view);
  if (entry < 0 || view.kind != Control::kScrollView) return;
  const Rect& rect = placed_[size_t(entry)].rect;
  const float room = horizontal ? view.contentWidth - rect.width : view.contentHeight - rect.height;
  float& offset = horizontal ? view.scrollX : view.value;
  const float clamped = clampTo(to, 0.0f, std::max(0.0f, room));
  if (clamped == offset) return;
  // The offset alone changes. The placed rects keep their positions until the next layout pass,
  // where place subtracts the new offset.
  offset = clamped;
  ++revision;
}

// ---- Text fields ----

bool Context::insertText(std::string_view text) {
  Control* const field = focused_;
  if (!field || field->disabled || field->kind != Control::kTextField) return false;
  filtered_.clear();
  for (const char c : text) {
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative there and would be dropped as control bytes.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) filtered_ += c;
  }
  replaceSelection(*field, filtered_);
  return true;
}

void Context::replaceSelection(Control& field, std::string_view with) {
  // The owner may have set a shorter text, so the offsets are brought within it first. The size
  // arithmetic and the replace below depend on that.
  clampSelection(field);
  const size_t lo = std::min(field.caret, field.anchor);
  const size_t hi = std::max(field.caret, field.anchor);
  if (lo == hi && with.empty()) return;
  // An edit may not grow a text past the limit; one that shortens an over-long text is kept.
  const size_t size = field.text.size() - (hi - lo) + with.size();
  if (size > Control::kMaxTextBytes && size > field.text.size()) return;
  field.text.replace(lo, hi - lo, with);
  // New text can join the character after it into one cluster, leaving this offset inside. For a
  // placed field scrollCaretIntoView snaps it back, and it does so before the action runs.
  field.caret = field.anchor = std::uint32_t(lo + with.size());
  scrollCaretIntoView(field);
  activate(field);
}

// Clusters are walked from the start of the text, so the cost grows with the offset. For an e
// followed by a two-byte combining accent, offsets 1 and 2 give 0 and offset 3 stays 3.
std::uint32_t Context::clusterStart(std::string_view text, std::uint32_t offset) {
  const size_t end = std::min<size_t>(offset, text.size());
  size_t start = 0;
  while (start < end) {
    const size_t next = nextClusterBoundary(text, start);
    if (next > end) break;
    start = next;
  }
  return std::uint32_t(start);
}

void Context::clampSelection(Control& field) {
  field.caret = clusterStart(field.text, field.caret);
  field.anchor = clusterStart(field.text, field.anchor);
}

// Fills the shared line_, which holds one field's layout at a time. Callers lay out first and read
// line_ at once.
void Context::layoutField(const Control& field) {
  TextStyle style;
  style.size = field.textSize;
  layoutStyledText(field.text, font_, style, line_);
}

std::uint32_t Context::caretFromX(const PlacedControl& entry, float x) {
  const Control& field = *entry.control;
  layoutField(field);
  // Turns a pointer position into a distance along the text. With the field at 100, an inset of 8
  // and the text scrolled by 50, x = 130 gives 130 - 100 - 8 + 50 = 72.
  const float along = x - entry.rect.x - field.textInset + field.textScroll;
  const std::uint32_t length = std::uint32_t(field.text.size());
  return clusterStart(field.text, std::min(caretAtX(line_, along, length), length));
}

float Context::caretX(const Control& field) {
  layoutField(field);
  return dorv::ui::caretX(line_, field.caret);
}

void Context::scrollCaretIntoView(Control& field) {
  const std::ptrdiff_t entry = indexOf(field);
  if (entry < 0) return;
  clampSelection(field);
  const float caret = caretX(field);
  // Limiting the scroll to the caret's position handles a caret left of the visible part; the test
  // below handles one to the right. With 178 px visible and no scroll, a caret at 300 scrolls the
  // text to 122, and moving it back to 100 then scrolls to 100.
  float scroll = std::max(0.0f, std::min(field.textScroll, caret));
  const float visible = std::max(1.0f, placed_[size_t(entry)].rect.width - field.textInset - kCaretRoom);
  if (caret > scroll + visible) scroll = caret - visible;
  if (scroll == field.textScroll) return;
  field.textScroll = scroll;
  ++revision;
}

void Context::moveCaret(Control& field, std::uint32_t caret, bool keepAnchor) {
  // A drag keeps the anchor where the press put it, so the range between the two becomes the
  // selection. Setting the same caret again does not move the revision here.
  if (field.caret != caret || (!keepAnchor && field.anchor != caret)) ++revision;
  field.caret = caret;
  if (!keepAnchor) field.anchor = caret;
  scrollCaretIntoView(field);
}

}  // namespace dorv::ui
