// The vowel sequencer: one small screen per step with its vowel as a 5 x 7 LED letter (level
// bars when too small), the octave knobs under the steps, the Glide slider and the card's on/off
// dot. The playing step is lit while the host's transport runs.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Shadow.h"
#include "editor/input/DragGeometry.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardDrawing.h"
#include "editor/paint/Recipes.h"
#include "engine/VowelSteps.h"

namespace editor {

using dorv::ui::Color;
using dorv::ui::Context;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

// Rows run top to bottom and a '#' is a lit dot. The painter indexes the table with the vowel code
// less one, so code 1 gives A and code 5 gives U; the order of the letters must follow the codes.
const std::array<StepLetter, 5> kStepFont{{
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"},  // I
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
}};

namespace {

constexpr Color kStepsWhite{1, 1, 1, 1};

// An odd count: an even one loses one.
int stepsOddCount(int n) { return n % 2 == 0 ? n - 1 : n; }

}  // namespace

// Each step is built from the back forwards: sunk screen, then dots or level bar clipped to the
// cell, then the bevel and glow over them. The step words come from the parameter values on every
// call, so nothing is kept between frames.
void Editor::paintVowelSteps(dorv::ui::Canvas& canvas) {
  const Rect lane = kStepsLane;
  const double b = barBeats();
  const int n = barStepCount(b);
  // Steps narrower than 1.5 px cannot be told apart, so the lane becomes one blank screen.
  if (lane.width / float(n) < 1.5f) {  // no room for steps
    paintSunkScreen(canvas, lane, 5, 2, 7, 0);
    paintScreenGlow(canvas, lane, 5, kFormantGlow);
    return;
  }
  const std::uint64_t steps = patternWord(values_[std::size_t(kRowVowelSteps)]);
  const std::uint64_t octaves = patternWord(values_[std::size_t(kRowVowelStepOctaves)]);
  const bool formantBypassed = values_[std::size_t(kRowFormantBypass)] >= 0.5;
  // This factor scales the alpha or blend of the lit colours below, so either bypass shows the
  // pattern at half strength instead of hiding it.
  const float m =
      formantBypassed || values_[std::size_t(kRowVowelStepsBypass)] >= 0.5 ? 0.5f : 1.0f;

  // The current step c and the step t whose vowel sounds there; -1 when none plays.
  int current = -1, sounding = -1;
  // The background marks the current step while the bright letter marks the sounding one, and the
  // two may be different steps.
  if (transportValid_ && !formantBypassed && vowelSequencerActive()) {
    const double d = transport_.beatPosition - transport_.barStart;
    // Taking off whole bars with floor keeps a position before the bar start in range too. With a
    // 4-beat bar and d = -0.5, floor gives -1, the remainder is 3.5 beats, and four steps to a
    // beat make it step 14.
    const double q = std::trunc(4 * (d - std::floor(d / b) * b));
    // A bar length of zero makes q NaN, which must not reach the cast to int; both steps then stay
    // at -1 and nothing is lit.
    if (std::isfinite(q)) {
      current = int(std::clamp(q, 0.0, n - 1.0));
      sounding = formant::vowelStepAt(steps, current, n);
    }
  }

  // The paints, made once: a paint holds room for eight gradient stops.
  const Paint unlit(Color::mix(kScreenBack, kStepsWhite, 0.049f));
  const Paint unlitCurrent(Color::mix(unlit.color, kVioletLight, 0.14f * m));
  const Paint bright(withAlpha(Color::mix(kVioletLight, kStepsWhite, 0.7f), m));
  const Paint plain(withAlpha(kVioletLight, 0.75f * m));
  const Paint emptyDot(withAlpha(kVioletLight, 0.3f * m));
  const Color octaveUp = kOrangeLight, octaveDown = kTealLight;
  // The first index is 1 for an octave up and 0 for down, the second 1 on the current step, where
  // the mark is lighter and stronger.
  const Paint markPaints[2][2] = {
      {Paint(withAlpha(octaveDown, 0.85f * m)),
       Paint(withAlpha(Color::mix(octaveDown, kStepsWhite, 0.45f), m))},
      {Paint(withAlpha(octaveUp, 0.85f * m)),
       Paint(withAlpha(Color::mix(octaveUp, kStepsWhite, 0.45f), m))}};

  for (int i = 0; i < n; ++i) {
    const Rect column = stepRect(i, b);
    // A fifth of the column is left free, 8 px at most, half on either side: a 30 px column gives
    // a gap of 6 and a cell of 24.
    const float gap = std::min(0.2f * column.width, 8.0f);
    const float cw = column.width - gap;
    const Rect cell{column.x + gap / 2, lane.y, cw, lane.height};
    // The lip stays within this cell's half of the gap, so the wells of neighbouring steps cannot
    // overlap. The corner radius stops at half the width, which keeps a very thin cell a valid
    // shape.
    const float r = std::min(cw / 2, 5.0f), lip = std::min(gap / 2, 2.0f);
    const dorv::ui::CornerRadii radii{r, r, r, r};
    paintSunkScreen(canvas, cell, r, lip, lip + r, 0);

    const int code = vowelCodeOf(steps, i);
    // A code outside 1 to 5 counts as an empty step, which also keeps the font lookup within its
    // table.
    const int vowel = code >= 1 && code <= 5 ? code : 0;
    const int octave = octaveOf(octaves, i);
    const bool isCurrent = i == current;
    const Paint& letter = i == sounding ? bright : plain;

    // The dot pitch lets at least nine dots fit both ways. A 24 px cell in a 36 px lane gives
    // min(4, 2.67) = 2.67, hence 9 columns and 13 rows.
    const float p = std::min(lane.height / 9, cw / 9);
    // The 0.01 keeps a quotient such as 8.9999 from being cut to 8. Odd counts let the 5 x 7
    // letter and the single dot of an empty step sit exactly in the middle.
    const int cols = stepsOddCount(int(cw / p + 0.01f));
    const int rows = stepsOddCount(int(lane.height / p + 0.01f));
    canvas.pushClip(cell, radii);
    if (p >= 1 && cols > 4 && rows > 6) {
      // First column and row of the letter: 9 columns and 13 rows give 2 and 3.
      const int g0 = (cols - 5) / 2, r0 = (rows - 7) / 2;
      // What the grid leaves over is split evenly, measured between the centres of the outer dots.
      const float left = cell.x + (cw - float(cols - 1) * p) / 2;
      const float top = lane.y + (lane.height - float(rows - 1) * p) / 2;
      const float dot = 0.372f * p;
      // One column stays dark between letter and octave mark. With 9 columns the letter fills 2 to
      // 6 and the mark takes column 8, the last one.
      const int markColumn = std::min(cols - 1, g0 + 6);
      const Paint& mark = markPaints[octave > 0 ? 1 : 0][isCurrent ? 1 : 0];
      const Paint& background = isCurrent ? unlitCurrent : unlit;
      for (int q = 0; q < rows; ++q) {
        const int letterRow = q - r0;
        // An octave up lights two dots level with the letter's top rows, an octave down two level
        // with its bottom rows.
        const bool markRow = octave > 0 ? letterRow == 0 || letterRow == 1
                                        : letterRow == 5 || letterRow == 6;
        for (int j = 0; j < cols; ++j) {
          const Point centre{left + float(j) * p, top + float(q) * p};
          // The unlit dot goes under every position first, because the lit paints can be
          // translucent and blend with it.
          canvas.fillCircle(centre, dot, background);
          const int letterColumn = j - g0;
          if (octave != 0 && cols > 5 && j == markColumn && markRow) {
            canvas.fillCircle(centre, dot, mark);
          } else if (vowel != 0) {
            if (letterRow >= 0 && letterRow < 7 && letterColumn >= 0 && letterColumn < 5 &&
                kStepFont[std::size_t(vowel - 1)][std::size_t(letterRow)][letterColumn] == '#') {
              canvas.fillCircle(centre, dot, letter);
            }
          } else if (q == rows / 2 && j == cols / 2) {
            // An empty step shows one faint dot in the middle of the grid.
            canvas.fillCircle(centre, dot, emptyDot);
          }
        }
      }
    } else {
      // Too small for a letter: a level bar, A lowest and U highest.
      if (isCurrent) canvas.fillRect(cell, withAlpha(kVioletLight, 0.14f * m));
      if (vowel != 0) {
        // The bar grows by a fifth per vowel code within a 2 px margin: in a 36 px lane A is 6.4
        // px high and U 32 px.
        const float h = (lane.height - 4) * float(vowel) / 5;
        // The side margin is dropped in cells of 3 px or less, where it would leave hardly any
        // bar.
        const float e = cw > 3 ? 1.0f : 0.0f;
        canvas.fillRoundedRect({cell.x + e, lane.bottom() - 2 - h, cw - 2 * e, h}, letter);
      }
    }
    // The clip must be lifted on both paths before the next step, or the clips would pile up.
    canvas.popClip();
    paintScreenGlow(canvas, cell, r, kFormantGlow);
  }
}

// With the knob model ready, this fills a few shared knob slots and each step then draws the
// picture that matches its octave. Without it the knobs are drawn as flat shapes, and while models
// are pending only ring and socket appear.
void Editor::paintStepOctaves(dorv::ui::Canvas& canvas) {
  const double b = barBeats();
  const int n = barStepCount(b);
  const std::uint64_t octaves = patternWord(values_[std::size_t(kRowVowelStepOctaves)]);
  const float e = values_[std::size_t(kRowFormantBypass)] >= 0.5 ||
                          values_[std::size_t(kRowVowelStepsBypass)] >= 0.5
                      ? 0.5f
                      : 1.0f;
  int hoveredStep = -1;
  // A drag keeps its own step highlighted even when the pointer has moved off that mark.
  if (octaveDragStep_ >= 0) {
    hoveredStep = octaveDragStep_;
  } else if ((context_.stateOf(cardControls_.vowelStepOctaves) & Context::kHovered) != 0) {
    hoveredStep = octaveMarkAt(pointer_);
  }
  const float r0 = octaveMarkRect(0, b).width / 2;
  // Written this way round, the test also stops a NaN; r0 is a divisor further down.
  if (!(r0 > 0)) return;

  const auto knobLook = [&](int octave, bool highlighted) {
    KnobInstance k;
    // The pointer stands upright at octave 0 and turns 50 degrees to either side for -1 and +1.
    k.angle = 50.0f * float(octave);
    k.colour = Color::mix(kCard, kViolet, (octave != 0 ? 1.0f : 0.35f) * e);
    k.large = false;
    k.highlighted = highlighted;
    k.shown = true;
    k.size = r0;
    return k;
  };
  if (knobModelReady_) {
    // Octaves -1, 0 and 1 take slots 19, 20 and 21, so all steps share three looks. They must be
    // set in every frame because the paint root clears the shown flags first.
    for (int octave = -1; octave <= 1; ++octave) {
      knobs_[std::size_t(20 + octave)] = knobLook(octave, false);
    }
    // The dragged step can lie beyond the current step count, so it is checked before slot 22 gets
    // the highlighted look.
    if (hoveredStep >= 0 && hoveredStep < n) knobs_[22] = knobLook(octaveOf(octaves, hoveredStep), true);
  }

  const Color ring = Color::mix(kCard, kWellBack, 0.06f);
  for (int i = 0; i < n; ++i) {
    const Rect square = octaveMarkRect(i, b);
    if (!(square.width > 0)) continue;
    const Point centre{square.x + square.width / 2, square.y + square.height / 2};
    const float r = square.width / 2, v = r / 8;
    const int octave = octaveOf(octaves, i);
    // The ring meets the socket without a gap: 3.25v less half the 2.5v stroke is 2v, just where
    // the socket's 1.2v gap and 0.8v rim end.
    canvas.drawArc(centre, r + 3.25f * v, 2.5f * v, 0, 360, Paint(ring), false);
    paintSocket(canvas, centre, r, 1.2f * v, 0.8f * v);
    const dorv::ui::Shadow shadow{.offset = {0, 0.12f * r},
                                  .blur = 0.25f * r,
                                  .spread = 0,
                                  .color = withAlpha(kDropShadow, 0.5f)};
    if (knobModelReady_) {
      const float f = modelReveal_;
      // Leaving here, before the opacity is pushed, keeps push and pop paired.
      if (!(f > 0)) continue;
      if (f < 1) canvas.pushOpacity(f);
      canvas.drawBoxShadow(square, {r, r, r, r}, shadow);
      // A picture is 48 units wide for a knob of radius r0 and scales with the radius of this
      // mark.
      const float side = 48 * r / r0;
      const Rect picture = snapToPixels(
          canvas, {centre.x - side / 2, centre.y - side / 2, side, side});
      const int look = i == hoveredStep ? 22 : 20 + octave;
      // The source is given in fractions of a 240 x 368 sheet with five 48-unit cells to a row,
      // starting 64 down. Look 22 is column 2 of row 4: x = 96 / 240 = 0.4 and y = 256 / 368,
      // about 0.696.
      canvas.drawPreview(picture,
                         {float(look % 5) * 48 / 240, (float(look / 5) * 48 + 64) / 368, 0.2f,
                          0.13043478f},
                         kStepsWhite, true);
      if (f < 1) canvas.popOpacity();
    } else if (!modelsPending_) {
      canvas.drawBoxShadow(square, {r, r, r, r}, shadow);
      paintBall(canvas, centre, r, i == hoveredStep ? kDiscHot : kDisc, 0.1f);
      canvas.drawArc(centre, r - 0.45f, 0.7f, 0, 360, Paint(withAlpha(kWellBack, 0.3f)),
                     false);
      const float a = 50.0f * float(octave) * std::numbers::pi_v<float> / 180;
      // Angle 0 points up and y grows downwards, hence the minus; octave 1 gives about (0.77,
      // -0.64), up and to the right.
      const Point d{std::sin(a), -std::cos(a)};
      canvas.drawLine({centre.x + 0.2f * r * d.x, centre.y + 0.2f * r * d.y},
                      {centre.x + 0.8f * r * d.x, centre.y + 0.8f * r * d.y},
                      std::max(0.24f * r, 1.0f),
                      Paint(withAlpha(octave != 0 ? kVioletLight : kTitle,
                                                (octave != 0 ? 1.0f : 0.85f) * e)),
                      true);
    }
  }
}

// The slider is dimmed while the sequencer is idle or the formant stage is bypassed, but hovering,
// pressing or a running gesture brings back full strength and swaps the name for the value.
void Editor::paintGlideSlider(dorv::ui::Canvas& canvas) {
  const Rect k = kStepsCard;
  const Rect slot{k.right() - 108, k.y + kCardHeader - 2, 60, 4};
  const bool hot = (context_.stateOf(cardControls_.vowelGlide) &
                    (Context::kHovered | Context::kPressed)) != 0 ||
                   gestureRow_ == kRowVowelGlide;
  const bool active = vowelSequencerActive() && values_[std::size_t(kRowFormantBypass)] < 0.5;
  const float h = active || hot ? 1.0f : 0.5f;
  paintSunkScreen(canvas, slot, 2, 2, 3, kSlotDarken);

  const double glide = values_[std::size_t(kRowVowelGlide)];
  // The comparison sends NaN and negative values to the left end, and min caps the right: 0.5 puts
  // the thumb 30 px along the 60 px slot.
  const float xv = slot.x + 60 * float(glide > 0 ? std::min(glide, 1.0) : 0.0);
  // A fill this short would lie hidden under the thumb.
  if (xv - slot.x > 0.5f) {
    canvas.fillRoundedRect({slot.x, slot.y + 0.5f, xv - slot.x, 3},
                           Paint(withAlpha(kViolet, h)), {1.5f, 1.5f, 1.5f, 1.5f});
  }
  const Point thumb{xv, slot.y + 2};
  if (hot) {
    canvas.fillCircle(thumb, kBarThumbRadius + 3, Paint(withAlpha(kViolet, 0.25f)));
  }
  canvas.fillCircle(thumb, kBarThumbRadius, Paint(kDisc));
  canvas.fillCircle(thumb, kBarThumbRadius - 1.8f, Paint(Color::mix(kDisc, kVioletLight, h)));

  const Rect label{slot.x - kBarThumbRadius - 66, k.y + kCardHeader - 7.5f, 60, 15};
  if (hot) {
    std::array<char, 16> text{};
    drawLabel(canvas, label, cardNumberText(text, "%.0f%%", glide * 100), kSmallValueSize.size,
              kValueText, 2, true);
  } else {
    drawLabel(canvas, label, "Glide", kNameText.size, withAlpha(kNameColor, h), 2,
              false);
  }
}

// The parameter stores the bypass, so a low value means on. Hovering only brightens the dot while
// it is off.
void Editor::paintSequencerSwitch(dorv::ui::Canvas& canvas) {
  const Rect k = kStepsCard;
  const bool on = values_[std::size_t(kRowVowelStepsBypass)] < 0.5;
  const bool hovered = (context_.stateOf(cardControls_.vowelStepsBypass) & Context::kHovered) != 0;
  paintSwitchDot(canvas, {k.right() - 21, k.y + 19}, 6,
                 on ? kViolet : Color::mix(kCard, kViolet, hovered ? 0.5f : 0.3f), on);
}

}  // namespace editor
