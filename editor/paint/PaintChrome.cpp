// The header chrome and the overlays above the cards: the product's name, the maker's logo and
// mark, the ask button, Bypass, the resize grip, the drag cable and the layout inspector.
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/text/TextStyle.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/PaintPieces.h"
#include "editor/paint/Recipes.h"
#include "editor/scene/ModelViews.h"

namespace editor {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::Context;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

constexpr std::string_view kChromeProductName = "plimb";
constexpr std::string_view kChromeMakerName = "ombrel";
// The logo: the mark's width at its scale plus the gap before the name, and its height.
constexpr float kChromeLogoMarkWidth = 28.002666f;
// The box's 900 units at kChromeLogoScale: 900 x 0.016533334 = 14.88. The width above is 1280
// units at that scale, 21.16, plus a gap of 6.84, so a new scale means recomputing both.
constexpr float kChromeLogoHeight = 14.88f;
constexpr float kChromeLogoScale = 0.016533334f;
constexpr float kChromeAskMarkScale = 0.010625f;
constexpr Color kChromeWhite{1, 1, 1, 1};

// The mark's shapes in units of its 1280 x 900 box: a head with ears and an antenna, two eyes
// with pupils, ear bolts and a mouth slot. Every part is at least 141 units across, so the
// smallest use (0.010625 px a unit) keeps it 1.5 px wide.
struct ChromeMarkShape {
  float x, y, w, h, radius;  // a rounded rectangle; a circle when radius is half of w == h
  // Painted over the earlier shapes in the cut-out colour; nothing is really cut through.
  bool cutOut;
};
// Order matters, as later shapes cover earlier ones: the head hides the inner ends of the stalk
// and ears, the eyes go over the head, and the pupils go over the eyes in ink again.
constexpr std::array<ChromeMarkShape, 12> kChromeMarkShapes{{
    {550, 0, 180, 180, 90, false},      // antenna ball
    {568, 60, 144, 160, 40, false},     // antenna stalk
    {0, 330, 200, 320, 80, false},      // left ear
    {1080, 330, 200, 320, 80, false},   // right ear
    {160, 160, 960, 740, 200, false},   // head
    {8, 418, 144, 144, 72, true},       // left ear bolt
    {1128, 418, 144, 144, 72, true},    // right ear bolt
    {305, 335, 250, 250, 125, true},    // left eye
    {725, 335, 250, 250, 125, true},    // right eye
    {393, 403, 144, 144, 72, false},    // left pupil
    {813, 403, 144, 144, 72, false},    // right pupil
    {440, 680, 400, 150, 75, true},     // mouth slot
}};

// Tenths, printed with "%g" and "." whatever the locale (the numbers are never that large).
void chromeTenths(char* out, std::size_t size, float v) {
  const double t = std::round(static_cast<double>(v) * 10.0) / 10.0;
  // -0.04 rounds to minus zero, which "%g" would print as "-0"; it compares equal to 0, so a plain
  // 0.0 is printed instead. "%g" also drops a trailing ".0", so 12.0 shows as "12".
  std::snprintf(out, size, "%g", t == 0 ? 0.0 : t);
  for (char* c = out; *c; ++c) {
    if (*c == ',') *c = '.';
  }
}

// The inspector's fixed table of named theme rectangles.
struct ChromeNamedRect {
  const char* name;
  // An address, not a copy, so each pass of forEachInspectorBox reads the rectangle as it is then,
  // and building this table does not need the theme's rectangles initialised first.
  const Rect* rect;
};
const std::array<ChromeNamedRect, 14> kChromeInspectorRects{{
    {"the display (kBezel)", &kBezel},
    {"its screen (kDisplay)", &kDisplay},
    {"Filter (kFilterCard)", &kFilterCard},
    {"Formant (kFormantCard)", &kFormantCard},
    {"Output (kOutputCard)", &kOutputCard},
    {"Repeat (kRepeatCard)", &kRepeatCard},
    {"Modulation (kModCard)", &kModCard},
    {"Sequencer (kStepsCard)", &kStepsCard},
    {"Vowel's steps (kStepsLane)", &kStepsLane},
    {"Repeat's strip (kRepeatStrip)", &kRepeatStrip},
    {"the LFO's tile (kLfoTile)", &kLfoTile},
    {"the envelope's tile (kEnvTile)", &kEnvTile},
    {"the ring of vowels (kRingBox)", &kRingBox},
    {"the mouth's screen (kVowelBox)", &kVowelBox},
}};

}  // namespace

// x and y are the top left of the scaled 1280 x 900 box. The cut-outs match their surroundings
// only if cutOut is the colour behind the mark, which is why the callers here pass kCard.
void paintRobotMark(Canvas& canvas, float x, float y, float scale, const Color& ink,
                    const Color& cutOut) {
  for (const ChromeMarkShape& s : kChromeMarkShapes) {
    const Rect rect{x + s.x * scale, y + s.y * scale, s.w * scale, s.h * scale};
    canvas.fillRoundedRect(rect, Paint(s.cutOut ? cutOut : ink), allCorners(s.radius * scale));
  }
}

void paintCablePlug(Canvas& canvas, Point centre, float radius, const Color& colour) {
  const float r = radius;
  dorv::ui::Shadow shadow;
  shadow.offset = {0, 0.38f * r};
  shadow.blur = 0.62f * r;
  shadow.color = withAlpha(kDropShadow, 0.95f);
  canvas.drawBoxShadow({centre.x - r, centre.y - r, 2 * r, 2 * r}, allCorners(r), shadow);
  paintBall(canvas, centre, r, colour, 0.18f);
  const Color rim = withAlpha(Color::mix(colour, kChromeWhite, 0.4f), 0.7f);
  const Color hole = withAlpha(kWellBack, 0.55f);
  const float d = 0.26f * r, holeRadius = 0.115f * r;
  for (const float sx : {-1.0f, 1.0f}) {
    for (const float sy : {-1.0f, 1.0f}) {
      const Point p{centre.x + sx * d, centre.y + sy * d};
      // The rim goes first and slightly lower, so the hole covers all but a light crescent at its
      // bottom edge. The 0.35 shift is in fixed units and does not grow with the radius.
      canvas.fillCircle({p.x, p.y + 0.35f}, holeRadius, Paint(rim));
      canvas.fillCircle(p, holeRadius, Paint(hole));
    }
  }
}

void Editor::paintName(Canvas& canvas, float x, float y, float size) {
  // Written as a negation so that NaN, like zero and negative sizes, falls back to the title size.
  if (!(size > 0)) size = kTitleText.size;
  const float s = kTitleText.size > 0 ? size / kTitleText.size : 1.0f;
  // Once the name's picture is ready this branch always returns, so the text below is never drawn
  // with it. At a reveal of 0 the name is simply absent.
  if (nameModelReady_) {
    if (!(modelReveal_ > 0)) return;
    const float g = kNameHeight * s;
    // The picture is three times as wide as high, centred on y, and starts an eighth of its height
    // left of x.
    const Rect target = snapToPixels(canvas, {x - 0.125f * g, y - 0.5f * g, 3 * g, g});
    const AreaRect area = s > 1 ? modelImageLargeNameRect(kNameHeight)
                                : modelImageNameRect(kNameHeight);
    // Picture pixels become shares of the whole picture, the form drawPreview is given here.
    const Rect uv{area.x / kPictureWidth, area.y / kPictureHeight, area.width / kPictureWidth,
                  area.height / kPictureHeight};
    const bool fading = modelReveal_ < 1;
    if (fading) canvas.pushOpacity(modelReveal_);
    canvas.drawPreview(target, uv, kChromeWhite, true);
    if (fading) canvas.popOpacity();
    return;
  }
  // While the models are pending nothing is drawn, which keeps the text from appearing first and
  // then being swapped for the picture.
  if (!titleFont_ || modelsPending_) return;
  dorv::ui::TextStyle style;
  style.size = size;
  style.tracking = kTitleSpacing * size;
  style.centerVertically = true;
  style.color = kNameViolet;
  style.outlineWidth = 0.6f * s;
  style.outlineColor = kTrack;
  const Rect box{x, y - 14 * s, 200 * s, 28 * s};
  canvas.drawText(box, kChromeProductName, *titleFont_, style);
  // Again in pink, fading in from the left across the name's width.
  const float w = dorv::ui::measureText(kChromeProductName, *titleFont_, style);
  style.color = kNamePink;
  // The outline belongs to the first pass only; repeated here it would be laid over the violet
  // letters.
  style.outlineWidth = 0;
  canvas.pushClip({x, y - 14 * s, w + 4, 28 * s}, {}, {0, 0, 0, w});
  canvas.drawText(box, kChromeProductName, *titleFont_, style);
  canvas.popClip();
}

void Editor::paintLogo(Canvas& canvas, Point centre) {
  dorv::ui::TextStyle style;
  style.size = 12;
  style.tracking = -0.12f;
  style.color = kText;
  style.centerVertically = true;
  // Without a font n is 0, and the mark is centred with its gap still counted in the width.
  const float n = logoFont_ ? dorv::ui::measureText(kChromeMakerName, *logoFont_, style) : 0.0f;
  const float width = n + kChromeLogoMarkWidth;
  const float x = std::round(centre.x - width / 2);
  const float y = centre.y - kChromeLogoHeight / 2;
  paintRobotMark(canvas, x, y, kChromeLogoScale, kText, kCard);
  // Records the logo's box for the layout inspector, since it is not a placed control. The
  // suspended flag keeps drawing done by the inspector itself out of the records.
  if (layoutInspector_ && !inspectorSuspended_) {
    std::string text;
    text.append(1, '"').append(kChromeMakerName).append("\" logo");
    inspectorRecords_.push_back({{x, y, width, kChromeLogoHeight}, std::move(text)});
  }
  if (logoFont_) {
    canvas.drawText({x + kChromeLogoMarkWidth, y, n + 4, kChromeLogoHeight}, kChromeMakerName,
                    *logoFont_, style);
  }
}

void Editor::paintAskButton(Canvas& canvas) {
  if (askStatus_.code == 0) return;
  // The button's place follows from where the Bypass label begins, which depends on the label's
  // font; with no font loaded a null pointer is passed.
  const Rect r = askButtonRect(bypassLabelLeft(editorFont_ ? &*editorFont_ : nullptr));
  const bool hot = chrome::hot(context_, panelControls_.promptToPreset);
  chrome::roundBox(canvas, r, kCard, 7, hot ? kPillEdgeHot : kPillEdge);
  // The inset of 2 goes with a radius of 5, two less than the outer 7, so the corners stay
  // concentric.
  if (hot) canvas.fillRoundedRect(r.inset(2), Paint(withAlpha(kButtonHot, 0.6f)), allCorners(5));
  // Half the mark's size at this scale, 1280 x 0.010625 / 2 = 6.8 and 900 x 0.010625 / 2 =
  // 4.78125, centres it. Changing kChromeAskMarkScale means changing both offsets.
  paintRobotMark(canvas, r.x + r.width / 2 - 6.8f, r.y + r.height / 2 - 4.78125f,
                 kChromeAskMarkScale, hot ? kText : kDimText, kCard);
}

void Editor::paintBypass(Canvas& canvas) {
  const bool bypassed = values_[kRowBypass] >= 0.5;
  const bool hovered = (context_.stateOf(cardControls_.bypass) & Context::kHovered) != 0;
  drawLabel(canvas, {602, 18, 56, 24}, "Bypass", kHeaderText.size,
            bypassed ? kOrangeLight : hovered ? kText : kDimText, 2, false);
  if (bypassed) {
    const float p = bypassPulse_;
    dorv::ui::Shadow glow;
    glow.blur = 9;
    // As the pulse goes from 0 to 1 the spread grows from 0.5 to 2 and the alpha below from 0.22
    // to 0.70, so the glow never goes out while bypassed.
    glow.spread = 1.5f * p + 0.5f;
    glow.color = withAlpha(kOrange, 0.48f * p + 0.22f);
    canvas.drawBoxShadow({666, 24, 12, 12}, allCorners(6), glow);
  }
  paintSwitchDot(canvas, {672, 30}, 6,
                 bypassed ? kOrange : hovered ? kBypassOffHot : kBypassOff, bypassed);
}

void Editor::paintResizeGrip(Canvas& canvas) {
  if (!controller_.canRequestResize()) return;
  const Color colour = gripHovered_ || resizing_ ? kValueText : kPillEdgeHot;
  // Three diagonals across the corner at (702, 826); d = 3 runs from (699, 826) to (702, 823).
  for (const float d : {3.0f, 6.0f, 9.0f}) {
    canvas.drawLine({702 - d, 826}, {702, 826 - d}, 1.2f, Paint(colour), true);
  }
  if (!resizing_) return;
  const float f = fitEditor(viewWidth_, viewHeight_).scale;
  char text[16];
  // The percentage is relative to the default scale, so an editor at its default size reads 100%,
  // not its raw scale.
  std::snprintf(text, sizeof text, "%ld%%", std::lround(100.0 * f / kDefaultEditorScale));
  drawLabel(canvas, {638, 814, 50, 16}, text, kSmallText.size, kValueText, 2, true);
}

void Editor::paintDragCable(Canvas& canvas) {
  if (tileDragSource_ < 0) return;
  const bool lfo = tileDragSource_ == 0;
  const Color c = lfo ? kGold : kPink;
  const Color light = lfo ? kGoldLight : kPinkLight;
  if (cableStarted_) {
    // A Catmull-Rom curve through the 24 points: three samples per segment and the last point.
    std::array<Point, 70> curve;
    // Clamping repeats the end points, giving the first and last segments the outer neighbours
    // they lack: k = 0 uses point 0 twice and k = 22 uses point 23 twice.
    const auto at = [this](int k) { return cablePoints_[std::size_t(std::clamp(k, 0, 23))]; };
    std::size_t n = 0;
    for (int k = 0; k < 23; ++k) {
      const Point p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
      // t = 1 is left out because the next segment's t = 0 yields that same point.
      for (const float t : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f}) {
        const float t2 = t * t, t3 = t2 * t;
        const auto blend = [&](float a0, float a1, float a2, float a3) {
          return 0.5f * (2 * a1 + (a2 - a0) * t + (2 * a0 - 5 * a1 + 4 * a2 - a3) * t2 +
                         (3 * a1 - a0 - 3 * a2 + a3) * t3);
        };
        curve[n++] = {blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)};
      }
    }
    // n is 69 here, 23 segments x 3 samples, so this fills the last of the 70 slots. Changing the
    // samples or the point count means resizing both arrays.
    curve[n] = cablePoints_[23];
    std::array<Point, 70> moved;
    for (std::size_t i = 0; i < curve.size(); ++i) moved[i] = {curve[i].x, curve[i].y + 3};
    canvas.drawPolyline(moved, 3.5f, Paint(withAlpha(kDropShadow, 0.35f)), false);
    canvas.drawPolyline(curve, 3, Paint(withAlpha(c, 0.9f)), false);
    for (std::size_t i = 0; i < curve.size(); ++i) moved[i] = {curve[i].x, curve[i].y - 0.6f};
    canvas.drawPolyline(moved, 1, Paint(withAlpha(light, 0.45f)), false);
  }
  // Drawn last to cover the cable's end, and drawn at the pointer even before the cable has
  // started.
  paintCablePlug(canvas, tilePointer_, 6.5f, c);
}

// Visits theme rectangles, then placed controls, then recorded labels. The order decides ties in
// inspectorBoxAt, which keeps the first of equal areas. The visitor must not add to
// inspectorRecords_, which is being iterated.
void Editor::forEachInspectorBox(InspectorVisit visit, void* context) const {
  const Color named = Color::fromHsl(0, 0, 100, 0.45f);
  const Color controlColour = Color::fromHsl(182.5f, 100, 50, 0.9f);
  const Color labelColour = Color::fromHsl(56.9f, 100, 50, 0.7f);
  for (const ChromeNamedRect& n : kChromeInspectorRects) {
    visit(context, {*n.rect, n.name, named});
  }
  for (const dorv::ui::PlacedControl& placed : context_.placed()) {
    const dorv::ui::Control& c = *placed.control;
    const std::string_view name = !c.inspectorName.empty() ? std::string_view(c.inspectorName)
                                  : !c.label.empty()        ? std::string_view(c.label)
                                                            : std::string_view("control");
    visit(context, {placed.rect, name, controlColour});
  }
  for (const InspectorRecord& record : inspectorRecords_) {
    visit(context, {record.rect, record.text, labelColour});
  }
}

// Finds the smallest box holding the point, so a control wins over the card around it. When no box
// holds it, found is left untouched and the result is false.
bool Editor::inspectorBoxAt(Point point, InspectorBox& found) const {
  struct Search {
    Point p;
    InspectorBox* best;
    bool any = false;
  } search{point, &found};
  forEachInspectorBox(
      [](void* context, const InspectorBox& box) {
        auto& s = *static_cast<Search*>(context);
        const Rect& r = box.rect;
        // Left and top edges count as inside, right and bottom do not, so a point on the edge
        // shared by two neighbours belongs to just one.
        if (!(r.x <= s.p.x && s.p.x < r.right() && r.y <= s.p.y && s.p.y < r.bottom())) return;
        if (s.any && !(r.width * r.height < s.best->rect.width * s.best->rect.height)) return;
        s.any = true;
        *s.best = box;
      },
      &search);
  return search.any;
}

void Editor::paintLayoutInspector(Canvas& canvas) {
  // Stays set until the last line, so an early return added between them would leave recording
  // switched off.
  inspectorSuspended_ = true;
  forEachInspectorBox(
      [](void* context, const InspectorBox& box) {
        static_cast<Canvas*>(context)->strokeRoundedRect(box.rect, Paint(box.colour), {},
                                                         chrome::border(1));
      },
      &canvas);

  const Point p = pointer_;
  if (p.x >= 0 && editorFont_) {
    const Paint hair(withAlpha(kChromeWhite, 0.3f));
    canvas.drawLine({0, p.y}, {kCanvasWidth, p.y}, 1, hair, true);
    canvas.drawLine({p.x, 0}, {p.x, kCanvasHeight}, 1, hair, true);

    // Cleared because its rectangle and name are read below even when nothing is found.
    InspectorBox box{};
    const bool found = inspectorBoxAt(p, box);
    if (found) {
      canvas.fillRect(box.rect, withAlpha(box.colour, 0.14f));
      canvas.strokeRoundedRect(box.rect, Paint(box.colour), {}, chrome::border(2));
    }

    char nx[32], ny[32], nw[32], nh[32], place[160], at[96];
    chromeTenths(nx, sizeof nx, box.rect.x);
    chromeTenths(ny, sizeof ny, box.rect.y);
    chromeTenths(nw, sizeof nw, box.rect.width);
    chromeTenths(nh, sizeof nh, box.rect.height);
    std::snprintf(place, sizeof place, "%s, %s   %s x %s", nx, ny, nw, nh);
    // nx and ny can be reused, as place already holds its own copy of their text.
    chromeTenths(nx, sizeof nx, p.x);
    chromeTenths(ny, sizeof ny, p.y);
    std::snprintf(at, sizeof at, "at %s, %s", nx, ny);
    const std::array<std::string_view, 3> lines{box.name, place, at};
    // With no box under the pointer only the last line, the pointer's position, is shown.
    const std::size_t first = found ? 0 : 2;
    float widest = 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
      widest = std::max(widest, dorv::ui::measureTextAtSize(lines[i], *editorFont_, 10));
    }
    const float count = static_cast<float>(lines.size() - first);
    const float w = widest + 12, h = 14 * count + 12;
    // Flips to the pointer's other side when it would pass the right limit: at p.x = 600 with w =
    // 120 the edge would be 734, over 702, so x becomes 466. The next line does the same against
    // 826.
    const float x = p.x + 14 + w > 702 ? p.x - 14 - w : p.x + 14;
    const float y = p.y + 18 + h > 826 ? p.y - 18 - h : p.y + 18;
    chrome::roundBox(canvas, {x, y, w, h}, Color::fromHsl(273.2f, 100, 3.3f, 0.92f), 4,
                     found ? box.colour : Color::fromHsl(0, 0, 100, 0.45f));
    for (std::size_t i = first; i < lines.size(); ++i) {
      const bool bright = found && i == 0;
      drawLabel(canvas, {x + 6, y + 6 + 14 * static_cast<float>(i - first), w, 14}, lines[i], 10,
                bright ? Color::fromHsl(0, 0, 100, 1) : Color::fromHsl(0, 0, 80, 1), 0, false);
    }
  }
  inspectorSuspended_ = false;
}

}  // namespace editor
