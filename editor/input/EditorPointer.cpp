// Pointer input around the UI context: the resize grip, the fine mode under Shift, resets,
// right clicks, wheel edits, dropping a modulation tile, clicks on depth pills, the dials' hover
// state, and the hit tests the painters share.
#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/controls/CanvasGeometry.h"
#include "editor/controls/DialGeometry.h"
#include "editor/input/DragGeometry.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"

namespace editor {

using dorv::ui::Context;
using dorv::ui::Control;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// The display's menu: one past the last parameter row.
constexpr int kPointerDisplayMenuRow = static_cast<int>(formant::kParamCount);

// The resize grip: the canvas's bottom-right 16 px square.
constexpr Rect kPointerGrip{690.0f, 814.0f, 16.0f, 16.0f};
// A wheel notch is 10 units.
constexpr double kPointerNotch = 10.0;
// A wheel gesture closes after this much idle time.
constexpr std::int64_t kPointerWheelIdleNs = 250'000'000;
// A wheel notch scrolls the dial menu by one row's height.
constexpr float kPointerMenuNotchPixels = 22.0f;

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
// rectangles that share an edge cannot both claim a point on it.
bool pointerInside(const Rect& r, Point p) {
  return p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom();
}

// A coordinate from the window; one that is not finite (or not a float) is off the canvas.
float pointerCoordinate(double v) {
  const float f = static_cast<float>(v);
  return std::isfinite(f) ? f : -1.0f;
}

// Splits wheel units into whole notches and the rest, which stays within one notch.
double pointerNotches(float& remainder, double delta) {
  // The remainder keeps the sign of the total. Example: 4 units left over plus 17 make 21, so 2
  // notches are returned and 1 unit is kept; a single delta of -13 gives -1 notch and keeps -3.
  const double total = static_cast<double>(remainder) + delta;
  const double rest = std::fmod(total, kPointerNotch);
  remainder = static_cast<float>(rest);
  return (total - rest) / kPointerNotch;
}

// A window size for the host: whole pixels within what an unsigned 32-bit size holds.
std::uint32_t pointerWindowPixels(double size) {
  // The clamp comes before the cast because converting a value outside the target's range is
  // undefined in C++.
  return static_cast<std::uint32_t>(std::clamp(std::trunc(size), 0.0, 4294967295.0));
}

}  // namespace

// The dial menu is tested against -1 and not against the parameter rows, so the display's menu
// counts too.
bool Editor::anyMenuOpen() const {
  return presetMenuOpen_ || headerMenuOpen_ || panelOpen_ || dialMenuRow_ != -1;
}

// Turns a change inside the UI context into a redraw. Paths that feed the context or return early
// from pointer call it before they leave.
void Editor::checkContextRevision() {
  if (context_.revision != drawnRevision_) {
    drawnRevision_ = context_.revision;
    needsRedraw_ = true;
  }
}

// The grip is dead while a menu or panel is open, and when the controller cannot ask for a resize.
bool Editor::overResizeGrip(Point point) {
  return pointerInside(kPointerGrip, point) && !anyMenuOpen() && controller_.canRequestResize();
}

bool Editor::isRingDialControl(const Control* control) const {
  for (int dial = 3; dial <= 10; ++dial) {
    if (control == &cardControls_.dials[static_cast<std::size_t>(dial)]) return true;
  }
  return false;
}

// Membership is tested by address within each vector's storage, so the pointer must come from the
// pills as they are now, not from before a vector was rebuilt.
bool Editor::isDepthPill(const Control* control) const {
  const auto holds = [control](const std::vector<Control>& pills) {
    return !pills.empty() && control >= pills.data() && control < pills.data() + pills.size();
  };
  return control && (holds(cardControls_.lfoDepthPills) || holds(cardControls_.envDepthPills));
}

// Finds the dial and its parameter row under a point, or an empty Dial. The constness is cast away
// because a Dial carries a control that its callers write to.
Editor::Dial Editor::dialAt(float x, float y) const {
  const Point point{x, y};
  Control* control = context_.controlAt(x, y);
  if (!control) return {};
  EditorCardControls& c = const_cast<EditorCardControls&>(cardControls_);
  if (isRingDialControl(control)) {
    // The ring and the arcs share their controls' area: the point decides the dial.
    const int dial = ringDialAt(point);
    if (dial < 0) return {};
    return {&c.dials[static_cast<std::size_t>(dial)], kDialRows[static_cast<std::size_t>(dial)]};
  }
  for (int dial = 0; dial < kDialCount; ++dial) {
    if (control == &c.dials[static_cast<std::size_t>(dial)]) {
      return {control, kDialRows[static_cast<std::size_t>(dial)]};
    }
  }
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    const std::size_t i = static_cast<std::size_t>(dial);
    // The pill vectors may hold fewer entries than there are modulated dials, so the index is
    // checked against each before it is used.
    if (i < c.lfoDepthPills.size() && control == &c.lfoDepthPills[i]) {
      return {control, lfoDepthRow(dial)};
    }
    if (i < c.envDepthPills.size() && control == &c.envDepthPills[i]) {
      return {control, envDepthRow(dial)};
    }
  }
  // A hit on a formant peak is reported as dial 8 with the Q row, so the wheel over a peak changes
  // Q. A reset over the display is handled earlier, in resetAt, and goes to the peak's own dial.
  if (control == &c.formantPeaks) {
    if (shownPeakAt(point) < 0) return {};
    return {&c.dials[8], kRowFormantQ};
  }
  if (control == &c.lfoRate) return {control, kRowLfoRate};
  if (control == &c.mix) return {control, kRowMix};
  if (control == &c.outputLevel) return {control, kRowOutputLevel};
  if (control == &c.vowelGlide) return {control, kRowVowelGlide};
  if (control == &c.envRelease) return {control, kRowEnvRelease};
  return {};
}

// The dial menu is missing from this test because rightClick closes it before asking.
Editor::Dial Editor::rightClickTarget(float x, float y) const {
  if (headerMenuOpen_ || panelOpen_ || presetMenuOpen_) return {};
  const Point point{x, y};
  Dial target = dialAt(x, y);
  if (!target.control) {
    // The Glide slider's area on the Sequencer card's name line.
    const float right = kStepsCard.x + kStepsCard.width - 108.0f;
    const Rect glide{right - kBarThumbRadius - 46.0f, kStepsCard.y + kCardHeader - 7.5f,
                     kBarThumbRadius + 46.0f, 15.0f};
    if (pointerInside(glide, point)) {
      return {const_cast<Control*>(&cardControls_.vowelGlide), kRowVowelGlide};
    }
    return {};
  }
  // For a peak, dialAt has already swapped in dial 8's control, so the context is asked again what
  // really lies under the point. Peaks and pills have no right click target.
  if (context_.controlAt(x, y) == &cardControls_.formantPeaks || isDepthPill(target.control)) {
    return {};
  }
  return target;
}

bool Editor::isDisplayBackground(float x, float y) const {
  if (headerMenuOpen_ || presetMenuOpen_ || panelOpen_) return false;
  const Point point{x, y};
  if (!pointerInside(kBezel, point)) return false;
  const Control* under = context_.controlAt(x, y);
  // The peaks' control covers display area too, so a point on it that is near no peak still counts
  // as background.
  return !under || (under == &cardControls_.formantPeaks && shownPeakAt(point) < 0);
}

// Tells whether a dial should look active: hovered, pressed, being edited, or the same for one of
// its depth pills.
bool Editor::isDialHot(int dial) const {
  if (dial < 0 || dial >= kDialCount) return false;
  const int row = kDialRows[static_cast<std::size_t>(dial)];
  const Control& control = cardControls_.dials[static_cast<std::size_t>(dial)];
  // These dials share one area on the ring, so the context's hover state cannot tell them apart.
  // The fields set from the hit tests in pointer are used, and they count only while no edit or
  // tile drag is going on.
  const bool ring = dial == 3 || dial == 4 || (dial >= 8 && dial <= 10);
  bool hot;
  if (ring) {
    hot = gestureRow_ == row || (gestureRow_ < 0 && tileDragSource_ < 0 &&
                                 (hoveredRingDial_ == dial || hoveredArcName_ == dial));
  } else {
    hot = (context_.stateOf(control) & (Context::kHovered | Context::kPressed)) != 0 ||
          gestureRow_ == row;
    if (dial == 17) return hot;
  }
  if (hot) return true;
  if (dial >= kModulatedDialCount) return false;
  const std::size_t i = static_cast<std::size_t>(dial);
  for (const std::vector<Control>* pills :
       {&cardControls_.lfoDepthPills, &cardControls_.envDepthPills}) {
    if (i < pills->size() &&
        (context_.stateOf((*pills)[i]) & (Context::kHovered | Context::kPressed)) != 0) {
      return true;
    }
  }
  // The first test is needed because a dial may have no depth row. A negative row would otherwise
  // match the idle value of gestureRow_ and light the dial.
  return gestureRow_ >= 0 && (gestureRow_ == lfoDepthRow(dial) || gestureRow_ == envDepthRow(dial));
}

// Tries the ring first, then the rectangles of dials 11 to 16, then the nearest centre. Dials 3 to
// 10 are not in the last list, so only the ring's hit test can choose them, and only once the
// panel has faded out fully.
int Editor::dropTarget() const {
  if (tileDragSource_ < 0) return -1;
  const Point p = tilePointer_;
  const int ring = ringDialAt(p);
  if (ring >= 0 && panelFade_ == 0.0f) return ring;
  for (int dial = 11; dial <= 16; ++dial) {
    if (pointerInside(dialRect(dial), p)) return dial;
  }
  // The nearest knob or slider within 30 px, the later one on a tie.
  int found = -1;
  float nearest = 30.0f;
  for (const int dial : {0, 1, 2, 11, 12, 13, 14, 15, 16}) {
    const Point c = dialCentre(dial);
    const float d = std::hypot(p.x - c.x, p.y - c.y);
    if (d <= nearest) {
      nearest = d;
      found = dial;
    }
  }
  return found;
}

int Editor::hoveredArcNameAt(Point point) const {
  if (anyMenuOpen() || panelFade_ > 0.0f) return -1;
  for (const ArcSlider& arc : kArcSliders) {
    if (!arc.centred) continue;
    // The name stands on the label circle at the arc's middle.
    const float a = (arc.start + arc.sweep / 2.0f) * static_cast<float>(std::numbers::pi) / 180.0f;
    // Angles run clockwise from the top, so x takes the sine and y the negative cosine. Example: a
    // start of 30 and a sweep of 60 put the name at 60 degrees, about 0.87 radii right of the
    // centre and half a radius above it.
    const Point name{kRingCenter.x + kArcLabelRadius * std::sin(a),
                     kRingCenter.y - kArcLabelRadius * std::cos(a)};
    const float right = labelAnchor(arc.dial, 1).x + 8.0f;
    // The target reaches 22 px left of the name, 11 px above and below it, and on the right to 8
    // px past the dial's label anchor, so the text beside the name responds as well.
    if (point.x >= name.x - 22.0f && point.x <= right && point.y >= name.y - 11.0f &&
        point.y <= name.y + 11.0f) {
      return arc.dial;
    }
  }
  return -1;
}

// The order matters here: layout due, early uses of a press, resizing, drag scaling, the context's
// own handling, then the work of a release and the hover state. Early returns skip what follows,
// so a press used up by a field or the grip does not reach a control.
void Editor::pointer(int type, double x, double y, int modifiers) {
  if (type < Context::kPointerDown || type > Context::kPointerCancel) return;
  const Point at{pointerCoordinate(x), pointerCoordinate(y)};
  const bool down = type == Context::kPointerDown, move = type == Context::kPointerMove;
  const bool up = type == Context::kPointerUp, cancel = type == Context::kPointerCancel;

  if (down) dropClipboardRead();
  // Done before any hit test, so that the point is compared with where the controls are now.
  if (relayout_) layoutControls();
  const bool menuOpenBefore = anyMenuOpen();
  // What the pointer was over, to repaint when it changes.
  const auto hoverMarks = [this] {
    const Control* hovered = context_.hovered();
    // A peak or octave being dragged stays marked even when the pointer wanders off it. The marks
    // are taken before pointer_ changes and compared again at the end.
    const int peak = peakDrag_ >= 0                           ? peakDrag_
                     : hovered == &cardControls_.formantPeaks ? shownPeakAt(pointer_)
                                                              : -1;
    const int mark = octaveDragStep_ >= 0                         ? octaveDragStep_
                     : hovered == &cardControls_.vowelStepOctaves ? octaveMarkAt(pointer_)
                                                                  : -1;
    return std::array<int, 4>{peak, hoveredRingDial_, hoveredArcName_, mark};
  };
  const std::array<int, 4> marksBefore = hoverMarks();

  if ((presetMenuKeyRow_ >= 0 || dialMenuKeyRow_ >= 0) && !(at == pointer_)) {
    // The row picked with the keys gives way only when the pointer really changes place; a
    // repeated event at the same point leaves it.
    presetMenuKeyRow_ = dialMenuKeyRow_ = -1;
    needsRedraw_ = true;
  }
  pointer_ = at;

  if (depthPressRow_ >= 0 && move) {
    // A pill's press starts changing the depth once it moved more than 3 px.
    if (std::hypot(at.x - depthPressPoint_.x, at.y - depthPressPoint_.y) > 3.0f) {
      // Once set this stays set for the press, so coming back to the start does not turn a drag
      // into a click. Example: 2 px across and 2 down is about 2.8 and still a click; 3 and 1 is
      // about 3.2 and a drag.
      depthPressMoved_ = true;
    }
  } else if (down) {
    bool usedUp = false;
    pointerDown(at, modifiers, usedUp);
    if (usedUp) {
      checkContextRevision();
      return;
    }
  }

  const bool overGrip = overResizeGrip(at);
  if (resizing_ || (down && overGrip)) {
    // Once a resize has begun, all further events go to it, even when the pointer leaves the grip.
    resizeEvent(type, at, overGrip);
    checkContextRevision();
    return;
  }

  if (gripHovered_ != overGrip) {
    gripHovered_ = overGrip;
    needsRedraw_ = true;
  }
  dragSpeed_ = 1.0f;
  if ((move || up) && pressed_) {
    // The pattern, steps and octave rows hold packed codes dragged in whole steps, so fine mode
    // does not apply to them. A peak drag may be fine even without an open gesture row.
    const bool fineRow = gestureRow_ >= 0 && gestureRow_ != kRowRepeatPattern &&
                         gestureRow_ != kRowVowelSteps && gestureRow_ != kRowVowelStepOctaves;
    const bool fine = (modifiers & 1) != 0 && tileDragSource_ < 0 &&
                      (fineRow || (gestureRow_ < 0 && peakDrag_ >= 0));
    dragSpeed_ = fine ? 0.1f : 1.0f;
    // The arcs and the ring turned round scale their angle instead of the pointer.
    const bool turning =
        (draggedRingDial_ >= 0 && draggedRingDial_ != 4 && arcSlider(draggedRingDial_)) ||
        (draggedRingDial_ == 4 && !ringLinear_);
    if (turning) {
      virtualPointer_ = at;
    } else {
      // The virtual pointer adds up scaled movements from the press on, so Shift may change
      // mid-drag without a jump. Example: 20 px of movement in fine mode advances it by 2 px.
      virtualPointer_.x += (at.x - lastRawPointer_.x) * dragSpeed_;
      virtualPointer_.y += (at.y - lastRawPointer_.y) * dragSpeed_;
      // A pointer flung beyond the float range starts again from where it is.
      if (!std::isfinite(virtualPointer_.x) || !std::isfinite(virtualPointer_.y)) {
        virtualPointer_ = at;
      }
    }
    lastRawPointer_ = at;
  } else if (!down) {
    virtualPointer_ = at;
  }
  if (up || cancel) {
    pressed_ = false;
    if (up) {
      // The pattern, steps and octave drags take one last step where the pointer let go.
      if (!(virtualPointer_ == dragLastPoint_)) {
        // These last steps rely on the open gesture and on the drag fields, which are cleared
        // further down. They are skipped if the drag has already handled this point.
        if (gestureRow_ == kRowRepeatPattern) dragRepeatPattern(virtualPointer_, false);
        if (gestureRow_ == kRowVowelSteps) dragVowelSteps(virtualPointer_, false);
        if (octaveDragStep_ >= 0) dragStepOctave(virtualPointer_, false);
      }
      // A press on a filled step released without a drag empties it.
      if (vowelStepsDragStep_ >= 0 && stepsMode_ == 1) {
        // The steps are packed in one word, so the word is read, the code of this one step is set
        // to 0 and the whole is written back. A cancel does not come here and leaves the step
        // filled.
        const std::uint64_t steps = patternWord(values_[static_cast<std::size_t>(kRowVowelSteps)]);
        setParameter(kRowVowelSteps,
                     static_cast<double>(setVowelCode(steps, vowelStepsDragStep_, 0)));
      }
    }
    vowelStepsDragStep_ = -1;
    octaveDragStep_ = -1;
  }
  if (down) {
    // The virtual and the raw pointer start at the same point, so a drag begins without an offset.
    virtualPointer_ = lastRawPointer_ = at;
    pressHint_ = hintFor();
    pressed_ = true;
  }

  // The context is given the virtual pointer, not the raw one, so that drags it handles itself
  // slow down in fine mode too.
  context_.pointer(type, 0, virtualPointer_.x, virtualPointer_.y, false);
  refocusAskField();

  if (tileDragSource_ >= 0 && !down) {
    // Updated before dropTile runs below, since dropTarget decides by this point. The press itself
    // is left out, as the drag has only just begun.
    tilePointer_ = virtualPointer_;
    buildCable();
    needsRedraw_ = true;
  }
  if (up || cancel) {
    if (depthPressRow_ >= 0) {
      // A click on a pill removes that modulation.
      if (up && !depthPressMoved_) {
        setParameter(depthPressRow_, 0.0);
        if (depthPressPill_) depthPressPill_->value = 0.0f;
        // Remembered so that the second click of a double click does not go on to reset something.
        depthZeroed_ = true;
      }
      depthPressRow_ = -1;
      depthPressPill_ = nullptr;
    }
    // Comes after the edits made on release, so that they still fall within the drag's gesture.
    draggedRingDial_ = peakDrag_ = octaveDragStep_ = -1;
    endGesture();
    if (up) {
      // The drop follows the end of the gesture, so the depth it sets is an edit of its own. A
      // cancel just forgets the tile.
      dropTile();
    } else {
      tileDragSource_ = -1;
    }
    layoutControls();
    // A cancel closes the preset and header menus, but leaves the dial menu and the panel as they
    // are.
    if (cancel && (presetMenuOpen_ || headerMenuOpen_)) {
      presetMenuOpen_ = headerMenuOpen_ = false;
      needsRedraw_ = true;
    }
  }
  if (anyMenuOpen() != menuOpenBefore || relayout_) layoutControls();

  // Hover is judged from the raw pointer, because that is where the user sees it; the virtual one
  // may lag behind after a fine drag.
  hoveredRingDial_ = isRingDialControl(context_.controlAt(at.x, at.y)) ? ringDialAt(at) : -1;
  hoveredArcName_ = hoveredArcNameAt(at);
  if (hoverMarks() != marksBefore || layoutInspector_) needsRedraw_ = true;
  checkContextRevision();
}

// Handles what a press does before any control sees it. Setting usedUp makes pointer stop there,
// and the press then starts no drag.
void Editor::pointerDown(Point at, int modifiers, bool& usedUp) {
  if ((textFieldMode_ == 1 || textFieldMode_ == 2) && !pointerInside(textFieldRect_, at)) {
    // A click outside a rename or value field commits it; a refused commit closes it as it was.
    closeTextField(true);
    if (textFieldMode_ != 0) closeTextField(false);
    usedUp = true;
    return;
  }
  // While a delete waits to be confirmed, a press anywhere but on its two buttons only dismisses
  // the question. The layout is done at once because the early return skips the one in pointer.
  if (deleteConfirmRow_ >= 0 && !isDeleteConfirmButton(context_.controlAt(at.x, at.y))) {
    deleteConfirmRow_ = -1;
    needsRedraw_ = true;
    relayout_ = true;
    layoutControls();
    usedUp = true;
    return;
  }
  depthZeroed_ = false;
  // A wheel gesture still waiting for its idle time is closed, so the coming drag does not run on
  // inside it.
  if (wheelGestureOpen_) endGesture();
  // The press is used up only if something was reset. With these modifiers held over anything
  // else, it carries on as an ordinary press.
  if ((modifiers & (2 | 4)) != 0 && resetAt(at.x, at.y)) usedUp = true;
}

// The first call, on the press, only records the starting sizes; later calls follow the pointer
// until it is released or cancelled.
void Editor::resizeEvent(int type, Point at, bool overGrip) {
  const EditorFit fit = fitEditor(viewWidth_, viewHeight_);
  // Turned back into window pixels because the canvas's scale changes during the resize, so canvas
  // coordinates from two events could not be compared.
  const Point window{at.x * fit.scale + fit.offsetX, at.y * fit.scale + fit.offsetY};
  if (!resizing_) {
    // A press on the grip: the canvas's size in window pixels and the window's margins beyond it.
    resizing_ = true;
    resizePress_ = window;
    resizeMarginX_ = viewWidth_ - std::round(kCanvasWidth * fit.scale);
    resizeMarginY_ = viewHeight_ - std::round(kCanvasHeight * fit.scale);
    // A margin of a pixel or less is taken for rounding. A larger one is real space beside the
    // canvas and is added again to each size asked for.
    if (resizeMarginX_ <= 1.0f) resizeMarginX_ = 0.0f;
    if (resizeMarginY_ <= 1.0f) resizeMarginY_ = 0.0f;
    resizeWidth0_ = viewWidth_ - resizeMarginX_;
    resizeHeight0_ = viewHeight_ - resizeMarginY_;
    needsRedraw_ = true;
    return;
  }
  if (type == Context::kPointerMove) {
    // The size asked for, projected onto the canvas's diagonal; near 1.2 snaps to it.
    const double w = resizeWidth0_ + (window.x - resizePress_.x);
    const double h = resizeHeight0_ + (window.y - resizePress_.y);
    // A size of exactly s times the canvas gives s. Movement along only one side counts in
    // proportion to that side's share, so the canvas keeps its shape. The snap takes in 2 percent
    // either way: 1.21 is under 1 percent from 1.2 and becomes 1.2.
    float scale = static_cast<float>((kCanvasWidth * w + kCanvasHeight * h) /
                                     (kCanvasWidth * kCanvasWidth + kCanvasHeight * kCanvasHeight));
    if (std::abs(scale / kDefaultEditorScale - 1.0f) < 0.02f) scale = kDefaultEditorScale;
    const WindowSize size = windowSizeForScale(scale);
    const double width = size.width + resizeMarginX_, height = size.height + resizeMarginY_;
    // Asks only when the size would differ, so small movements that round to the same window send
    // nothing. The view's size is not changed here.
    if (width != viewWidth_ || height != viewHeight_) {
      controller_.requestResize(pointerWindowPixels(width), pointerWindowPixels(height));
    }
  } else if (type == Context::kPointerUp || type == Context::kPointerCancel) {
    resizing_ = false;
    gripHovered_ = type == Context::kPointerUp && overGrip;
    needsRedraw_ = true;
  }
}

void Editor::dropTile() {
  if (tileDragSource_ < 0) return;
  const int source = tileDragSource_;
  // Must be found before the drag is cleared, because dropTarget answers -1 without a drag source.
  const int target = dropTarget();
  tileDragSource_ = -1;
  if (target < 0) return;
  const int row = source == 0 ? lfoDepthRow(target) : envDepthRow(target);
  // A dial may lack a depth row for this source; the tile is then dropped without effect.
  if (row < 0) return;
  // A depth already set is kept.
  if (values_[static_cast<std::size_t>(row)] == 0.0) setParameter(row, source == 0 ? 0.25 : 0.5);
  std::vector<Control>& pills =
      source == 0 ? cardControls_.lfoDepthPills : cardControls_.envDepthPills;
  if (static_cast<std::size_t>(target) < pills.size()) {
    // Read back from values_, so the pill shows the depth in force whether it was just set or
    // already there.
    pills[static_cast<std::size_t>(target)].value =
        static_cast<float>(values_[static_cast<std::size_t>(row)]);
  }
  layoutControls();
  layoutControls();
}

// Returns true when the double click was used. Pills are kept away from resetAt, since a single
// click on one already removes its modulation.
bool Editor::doubleClick(double x, double y) {
  // The second click of a double click on a pill does nothing more.
  if (depthZeroed_) {
    depthZeroed_ = false;
    endGesture();
    return true;
  }
  const Point at{pointerCoordinate(x), pointerCoordinate(y)};
  if (isDepthPill(dialAt(at.x, at.y).control)) {
    endGesture();
    return true;
  }
  return resetAt(at.x, at.y);
}

// Used by double clicks and by presses with a modifier. It tries the grip, the display, the octave
// lane and then the dials. A miss in the display or the lane ends the search, so no dial is tried
// there.
bool Editor::resetAt(double x, double y) {
  const Point at{pointerCoordinate(x), pointerCoordinate(y)};
  if (overResizeGrip(at)) {
    // The first press of a double click on the grip may have started a resize, which is dropped
    // here.
    resizing_ = false;
    const WindowSize size = windowSizeForScale(kDefaultEditorScale);
    if (size.width != viewWidth_ || size.height != viewHeight_) {
      controller_.requestResize(pointerWindowPixels(size.width), pointerWindowPixels(size.height));
    }
    needsRedraw_ = true;
    return true;
  }
  const auto toDefault = [this](Control* control, int row) {
    const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(row)];
    if (control) {
      // The control takes a position from 0 to 1 while the parameter takes the plain value.
      // Example: a default of 0 in -12 to 12 puts the control at 0.5.
      control->value = static_cast<float>(
          std::clamp((info.defaultValue - info.minimum) / (info.maximum - info.minimum), 0.0, 1.0));
    }
    setParameter(row, info.defaultValue);
  };
  if (pointerInside(kDisplay, at)) {
    const int peak = shownPeakAt(at);
    if (peak < 0) return false;
    endGesture();
    // Peak numbers start at 0 and belong to dials 5 onwards, so peak 1 resets dial 6.
    toDefault(&cardControls_.dials[static_cast<std::size_t>(5 + peak)],
              kDialRows[static_cast<std::size_t>(5 + peak)]);
    return true;
  }
  if (pointerInside(kOctaveLane, at)) {
    const int step = octaveMarkAt(at);
    if (step < 0) return false;
    octaveDragStep_ = -1;
    endGesture();
    // Only the code of the step under the pointer is set to 0; the other steps keep their octaves
    // in the same word.
    setParameter(
        kRowVowelStepOctaves,
        static_cast<double>(setOctaveCode(
            patternWord(values_[static_cast<std::size_t>(kRowVowelStepOctaves)]), step, 0)));
    return true;
  }
  const Dial dial = dialAt(at.x, at.y);
  if (!dial.control || isDepthPill(dial.control)) return false;
  endGesture();
  toDefault(dial.control, dial.row);
  return true;
}

// An open field is committed and an open dial menu closed before the target is looked for, so one
// right click can move the menu from one dial to another.
bool Editor::rightClick(float x, float y, int windowX, int windowY) {
  const Point at{pointerCoordinate(x), pointerCoordinate(y)};
  if (textFieldMode_ == 1 || textFieldMode_ == 2) closeTextField(true);
  if (dialMenuRow_ != -1) {
    dialMenuRow_ = dialMenuKeyRow_ = -1;
    relayout_ = true;
    needsRedraw_ = true;
  }
  if (relayout_) layoutControls();

  const Dial target = rightClickTarget(at.x, at.y);
  if (target.control) {
    rightClickDial_ = target;
    rightClickPoint_ = at;
    checkContextRevision();
    const std::vector<EditorController::HostMenuItem> items = controller_.hostMenuItems(target.row);
    // Vowel always has its own menu.
    if (!items.empty() || target.row == kRowVowel) {
      // The choices run from best to last: a menu with the host's items, the host's own popup,
      // then the value field. A later one is tried only when those before it do not apply.
      openDialMenu(target, at, windowX, windowY, items);
      return true;
    }
    if (windowX >= 0 && windowY >= 0 && controller_.popupHostMenu(target.row, windowX, windowY)) {
      return true;
    }
    // The steps and their octaves are packed codes, not a number to type, so these rows get no
    // value field.
    if (target.row == kRowVowel || target.row == kRowVowelSteps ||
        target.row == kRowVowelStepOctaves) {
      return false;
    }
    openValueField(target, at);
    return true;
  }
  if (!anyMenuOpen() && pointerInside(kStepsCard, at)) {
    // The click hit no dial, so there is no host menu to offer: the window position is passed as
    // -1 and the item list is empty.
    openDialMenu({&cardControls_.vowelSteps, kRowVowelSteps}, at, -1, -1, {});
    return true;
  }
  if (isDisplayBackground(at.x, at.y)) {
    openDialMenu({nullptr, kPointerDisplayMenuRow}, at, -1, -1, {});
    return true;
  }
  return false;
}

// Returns true when the wheel was used, which includes being swallowed. Open fields, a pending
// delete and open menus come before the controls beneath them, so nothing hidden is changed by
// accident.
bool Editor::wheel(float x, float y, float delta, int modifiers) {
  const Point at{pointerCoordinate(x), pointerCoordinate(y)};
  if (textFieldMode_ != 0 || deleteConfirmRow_ >= 0) return true;
  if (dialMenuRow_ != -1) return wheelOnDialMenu(at, delta);
  if (panelOpen_ || headerMenuOpen_) return true;
  if (presetMenuOpen_) return wheelOnPresetMenu(at, delta);
  if (pointerInside(kOctaveLane, at)) return wheelOnOctaves(at, delta);
  return wheelOnDial(at, delta, modifiers);
}

bool Editor::wheelOnDialMenu(Point at, float delta) {
  if (!pointerInside(dialMenuRect_, at) || !std::isfinite(delta)) return true;
  dialMenuKeyRow_ = -1;
  // A positive delta scrolls towards the top. Example: 10 units move the rows by 22 px, and 5
  // units by 11.
  setDialMenuScroll(dialMenuScroll_ -
                    delta * kPointerMenuNotchPixels / static_cast<float>(kPointerNotch));
  // The row now under the pointer lights.
  context_.pointer(Context::kPointerMove, 0, at.x, at.y, false);
  needsRedraw_ = true;
  return true;
}

bool Editor::wheelOnOctaves(Point at, float delta) {
  const int step = octaveMarkAt(at);
  // Over the lane but on no mark, the wheel is reported as unused.
  if (step < 0) return false;
  const bool otherGesture = gestureRow_ >= 0 && !wheelGestureOpen_;
  if (delta == 0.0f || !std::isfinite(delta) || otherGesture || octaveDragStep_ >= 0) return true;
  // Further notches on the same step join the open gesture. Moving to another step begins a new
  // one, although the row is the same.
  if (!(wheelGestureOpen_ && gestureRow_ == kRowVowelStepOctaves && wheelOctaveStep_ == step)) {
    beginGesture(kRowVowelStepOctaves);
    wheelGestureOpen_ = true;
    wheelOctaveStep_ = step;
  }
  idleTime_ = 0;
  const double notches = pointerNotches(wheelRemainder_, delta);
  const std::uint64_t octaves =
      patternWord(values_[static_cast<std::size_t>(kRowVowelStepOctaves)]);
  // An octave has three states, so a large turn stops at the end. Example: 0 plus 3 notches is 1.
  const double octave = std::clamp(octaveOf(octaves, step) + notches, -1.0, 1.0);
  setParameter(kRowVowelStepOctaves,
               static_cast<double>(setOctaveCode(octaves, step, static_cast<int>(octave))));
  return true;
}

bool Editor::wheelOnDial(Point at, float delta, int modifiers) {
  const Dial dial = dialAt(at.x, at.y);
  if (!dial.control) return false;
  // A drag has priority: the wheel is swallowed while a gesture that it did not open itself is in
  // progress.
  const bool otherGesture = gestureRow_ >= 0 && !wheelGestureOpen_;
  if (delta == 0.0f || !std::isfinite(delta) || otherGesture || octaveDragStep_ >= 0) return true;
  if (dial.row != gestureRow_) {
    beginGesture(dial.row);
    wheelGestureOpen_ = true;
  }
  // Each turn restarts the idle countdown that closeIdleWheelGesture watches.
  idleTime_ = 0;
  const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(dial.row)];
  const double range = info.maximum - info.minimum;
  double p = (values_[static_cast<std::size_t>(dial.row)] - info.minimum) / range;
  // A value that cannot be placed in the range, giving NaN, starts from the bottom, because a
  // clamp alone would pass it on.
  p = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
  if (info.stepped) {
    // Parts of a notch are kept in the remainder, so a smooth wheel still moves in whole steps.
    // Example: with a range of 7, 10 units add 1/7 and 5 units add nothing yet.
    p += pointerNotches(wheelRemainder_, delta) / range;  // one step per notch
  } else {
    // 5 % of the range per notch, 0.5 % with Shift.
    p += static_cast<double>(delta) * ((modifiers & 1) != 0 ? 0.1 : 1.0) / 200.0;
  }
  p = std::clamp(p, 0.0, 1.0);
  Control& control = *dial.control;
  control.value = control.minimum + static_cast<float>(p) * (control.maximum - control.minimum);
  setParameter(dial.row, positionToValue(dial.row, p));
  return true;
}

void Editor::pointerLeft() {
  // A position off the canvas makes the context drop its hover.
  context_.pointer(Context::kPointerMove, -1, -1.0f, -1.0f, false);
  pointer_ = {-1.0f, -1.0f};
  if (layoutInspector_) needsRedraw_ = true;
  // During a resize the grip stays lit, as the pointer often leaves the canvas while dragging it.
  if (!resizing_ && gripHovered_) {
    gripHovered_ = false;
    needsRedraw_ = true;
  }
  if (hoveredRingDial_ != -1 || hoveredArcName_ != -1) {
    hoveredRingDial_ = hoveredArcName_ = -1;
    needsRedraw_ = true;
  }
  checkContextRevision();
}

void Editor::undoRedo(bool redo) {
  // An open edit is completed first, so that undo or redo does not run in the middle of it. The
  // values are read back only if something changed.
  endGesture();
  if (redo ? controller_.redo() : controller_.undo()) {
    syncFromController();
    needsRedraw_ = true;
  }
}

// Called with the current time on each tick. The first tick only records the time, as there is no
// earlier one to measure from.
void Editor::closeIdleWheelGesture(std::int64_t now) {
  // The idle time grows by the time between ticks (a clock that went back adds nothing) and
  // saturates rather than wraps.
  constexpr std::uint64_t kMost = std::numeric_limits<std::int64_t>::max();
  if (lastTickTime_ != kUnsetTime && now > lastTickTime_) {
    const std::uint64_t since =
        static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(lastTickTime_);
    const std::uint64_t idle = static_cast<std::uint64_t>(std::max<std::int64_t>(idleTime_, 0));
    // The sum is tested as a difference in unsigned numbers, so the test itself cannot overflow.
    idleTime_ = static_cast<std::int64_t>(since >= kMost - idle ? kMost : idle + since);
  }
  lastTickTime_ = now;
  // Example: with ticks 16 ms apart, the gesture closes on the 16th tick after the last turn, at
  // 256 ms.
  if (wheelGestureOpen_ && idleTime_ >= kPointerWheelIdleNs) endGesture();
}

bool Editor::wheelOnPresetMenu(Point at, float delta) {
  const int count = static_cast<int>(userPresetNames_.size());
  // If the user presets all fit there is nothing to scroll, but the wheel is still swallowed.
  if (count <= kPresetMenuUserRows || !std::isfinite(delta)) return true;
  // The menu is 540 wide with its user column, centred; its rows run from y 48 to 461.
  const float width = 540.0f, left = (kCanvasWidth - width) / 2.0f;
  if (!(at.x >= left && at.x < left + width && at.y >= 48.0f && at.y < 461.0f)) return true;
  const double notches = pointerNotches(presetWheelRemainder_, delta);
  // A positive notch moves towards the start of the list, so from row 3 one notch gives row 2. The
  // upper limit keeps the last page full.
  const int first = static_cast<int>(std::clamp(firstUserPresetRow_ - notches, 0.0,
                                                static_cast<double>(count - kPresetMenuUserRows)));
  if (first != firstUserPresetRow_) {
    firstUserPresetRow_ = first;
    layoutControls();
    // The rows have moved under a still pointer, so the context is told its place again to light
    // the right one.
    context_.pointer(Context::kPointerMove, 0, at.x, at.y, false);
    needsRedraw_ = true;
  }
  return true;
}

void Editor::refocusAskField() {
  Control* field = &panelControls_.textField;
  // A click elsewhere can take the focus from the panel's text field. In these two modes it is
  // given back, so typing goes on there.
  if ((textFieldMode_ == 4 || textFieldMode_ == 5) && context_.focused() != field) {
    context_.focus(field);
  }
}

// pointerDown asks this to let a press on either button of the question through; a null control is
// neither.
bool Editor::isDeleteConfirmButton(const Control* control) const {
  return control &&
         (control == &presetControls_.confirmDelete || control == &presetControls_.cancelDelete);
}

}  // namespace editor
