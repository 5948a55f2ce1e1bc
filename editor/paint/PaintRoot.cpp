// The paint root: every painter of the editor in one fixed order (later ones cover earlier ones),
// what the root draws itself (backdrop, card shadows, faces and titles, the name button's hover
// fill, the Output card's Mix knob, the depth pills, the Filter card's veil), the panel flip, and
// what every painter shares: the label helper that also feeds the layout inspector, and pixel
// snapping.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "dorv/ui/canvas/Affine.h"
#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/TextStyle.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/controls/DialGeometry.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/Recipes.h"

namespace editor {

namespace {

using dorv::ui::Color;
using dorv::ui::Context;

// A card with its title: the six cards in their painting order.
struct RootCardTitle {
  const char* title;
  const Color* colour;
  const dorv::ui::Rect* card;
};

}  // namespace

void Editor::paint(dorv::ui::Canvas& canvas, float width, float height) {
  // A NaN offset would reach every shape: a size that is not a real one paints the panel alone.
  if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) {
    width = kCanvasWidth;
    height = kCanvasHeight;
  }
  const bool panelShown = panelFade_ > 0;

  // The controls for this frame and the marks of a drawn frame.
  layoutControls();
  drawnRevision_ = context_.revision;
  needsRedraw_ = false;
  inspectorRecords_.clear();
  canvas.begin(width, height);

  // The panel centred; a smaller canvas shows its middle. Half a pixel of slack before the canvas
  // counts as larger.
  if (width > kCanvasWidth + 0.5f || height > kCanvasHeight + 0.5f) {
    canvas.fillRect({0, 0, width, height}, kBackground);
  }
  canvas.pushTransform(dorv::ui::Affine::translation((width - kCanvasWidth) * 0.5f,
                                                     (height - kCanvasHeight) * 0.5f));

  // The scene marks, the backdrop, the stars and the card shadows.
  for (KnobInstance& knob : knobs_) knob.shown = false;
  if (modelsPending_) modelsWerePending_ = true;
  canvas.fillRect({0, 0, kCanvasWidth, kCanvasHeight}, kBackground);
  // The stars snap to the view's pixels, so they take the view's size, not the canvas's.
  paintStars(canvas, viewWidth_, viewHeight_);
  for (const dorv::ui::Rect* card :
       {&kBezel, &kFilterCard, &kOutputCard, &kRepeatCard, &kModCard, &kStepsCard}) {
    paintCardShadow(canvas, *card);
  }
  if (!panelShown) paintCardShadow(canvas, kFormantCard);

  // The header and the display.
  const int nameState = context_.stateOf(headerControls_.chooseTheme);
  if (headerMenuOpen_ || (nameState & (Context::kHovered | Context::kPressed)) != 0) {
    canvas.fillRoundedRect(nameButtonRect(titleFont_ ? &*titleFont_ : nullptr),
                           dorv::ui::Paint(withAlpha(kButtonHot, 0.6f)), allCorners(8));
  }
  paintName(canvas, kTitleX, kHeaderMiddle, 0);
  paintAskButton(canvas);
  paintPresetBar(canvas);
  paintUndoRedo(canvas);
  paintBypass(canvas);
  paintDisplay(canvas);

  // Card faces and titles.
  const std::array<RootCardTitle, 6> cards{{{"Filter", &kDimText, &kFilterCard},
                                            {"Formant", &kDimText, &kFormantCard},
                                            {"Repeat", &kOrangeLight, &kRepeatCard},
                                            {"Modulation", &kDimText, &kModCard},
                                            {"Sequencer", &kVioletLight, &kStepsCard},
                                            {"Output", &kDimText, &kOutputCard}}};
  for (const RootCardTitle& card : cards) {
    const bool formant = card.card == &kFormantCard;
    if (formant && panelShown) continue;
    paintCardFace(canvas, *card.card);
    if (formant) paintFormantGrille(canvas);
    const dorv::ui::Rect& r = *card.card;
    drawLabel(canvas, {r.x + 14, r.y + kCardHeader - 10, 100, 20}, card.title, kHeaderText.size,
              *card.colour, 0, false);
  }

  // The cards' controls and the dials.
  paintFilterControls(canvas);
  paintCardSwitch(canvas, 0);
  if (!panelShown) paintCardSwitch(canvas, 1);
  paintRepeatCard(canvas);
  paintModulationCard(canvas);
  paintVowelSteps(canvas);
  paintStepOctaves(canvas);
  paintGlideSlider(canvas);
  paintSequencerSwitch(canvas);
  if (!panelShown) {
    paintFormantCentre(canvas);
    for (const int dial : {10, 3, 8, 9}) paintSliderDial(canvas, dial);
  }
  for (int dial = 0; dial < kDialCount; ++dial) {
    if (dial <= 2 || dial == 17) {
      paintKnob(canvas, dial);
    } else if (dial >= 11) {
      paintSliderDial(canvas, dial);
    }
  }

  // The Output card's Mix knob, which is no dial.
  {
    const double value = values_[static_cast<std::size_t>(kRowMix)];
    const float position =
        std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, 0.0, 1.0));
    const int state = context_.stateOf(cardControls_.mix);
    const bool hot =
        (state & (Context::kHovered | Context::kPressed)) != 0 || gestureRow_ == kRowMix;
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%.0f%%", static_cast<double>(position) * 100.0);
    paintKnobBody(canvas, 18, kMeters.point, false, position, kGreen, hot);
    paintDialLabel(canvas, kMeters.point, false, "Mix", text.data(), kGreenLight, hot);
  }

  // The depth pills; the peaks have none, and the Formant card's go with the card.
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    if ((dial >= 5 && dial <= 7) || (panelShown && dial >= 3 && dial <= 10)) continue;
    const std::size_t i = static_cast<std::size_t>(dial);
    const bool hot = isDialHot(dial);
    paintDepthPill(canvas, labelAnchor(dial, 0), cardControls_.lfoDepthPills[i], lfoDepthRow(dial),
                   kGold, hot, static_cast<float>(lfoDepth(dial)));
    paintDepthPill(canvas, labelAnchor(dial, 1), cardControls_.envDepthPills[i], envDepthRow(dial),
                   kPink, hot, static_cast<float>((envDepth(dial) + 1) * 0.5));
  }

  // The veils, or the panel flip in the Formant card's place.
  if (values_[static_cast<std::size_t>(kRowFilterBypass)] >= 0.5) {
    const dorv::ui::Rect& f = kFilterCard;
    canvas.fillRoundedRect({f.x + 1, f.y + 32, f.width - 2, f.height - 33},
                           dorv::ui::Paint(withAlpha(kCard, 0.65f)), allCorners(9));
  }
  if (panelShown) {
    paintPanels(canvas);
  } else {
    paintFormantVeil(canvas);
  }

  // What lies over the cards.
  paintOutputCard(canvas);
  paintPeakMarker(canvas);
  paintDragCable(canvas);
  paintResizeGrip(canvas);
  if (presetMenuOpen_) paintPresetMenu(canvas);
  if (headerMenuOpen_) paintHeaderMenu(canvas);
  paintDialMenu(canvas);
  paintTextField(canvas);
  if (layoutInspector_) paintLayoutInspector(canvas);

  canvas.popTransform();
  canvas.keepHeadroom();
}

Editor::PanelFace Editor::panelFace(float angle) const {
  if (angle < std::numbers::pi_v<float> / 2) return PanelFace::FormantCard;
  return panelIsAsk_ && askStatus_.code != 0 ? PanelFace::AskPanel : PanelFace::About;
}

void Editor::paintPanels(dorv::ui::Canvas& canvas) {
  const float t = panelFade_;
  // A smooth step from 0 to pi.
  const float a = (3 - 2 * t) * t * t * std::numbers::pi_v<float>;
  const float across = std::cos(a), turn = std::sin(a);
  if (std::abs(across) < 0.01f) return;  // edge-on
  const dorv::ui::Rect& card = kFormantCard;
  canvas.pushTransform(dorv::ui::Affine::scaleAbout(
      1 - 0.06f * turn, std::abs(across), {card.x + card.width / 2, card.y + card.height / 2}));
  paintCardShadow(canvas, card);
  switch (panelFace(a)) {
    case PanelFace::FormantCard:
      paintFormantCard(canvas);
      break;
    case PanelFace::AskPanel:
      paintAskPanel(canvas);
      break;
    case PanelFace::About:
      paintAbout(canvas);
      break;
  }
  // The card darkens as it turns away.
  if (turn > 0.001f) {
    canvas.fillRoundedRect(card, dorv::ui::Paint(withAlpha(kCardShadow, 0.5f * turn)),
                           allCorners(kCardRadius));
  }
  canvas.popTransform();
}

void Editor::drawLabel(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, std::string_view text,
                       float size, const dorv::ui::Color& colour, int alignment,
                       bool tabularDigits) {
  if (layoutInspector_ && !inspectorSuspended_) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    inspectorRecords_.push_back({rect, std::move(quoted)});
  }
  if (!editorFont_) return;
  dorv::ui::TextStyle style;
  style.size = size;
  style.color = colour;
  style.align = alignment;
  style.centerVertically = true;
  style.tabularDigits = tabularDigits;
  canvas.drawText(rect, text, *editorFont_, style);
}

dorv::ui::Rect Editor::snapToPixels(const dorv::ui::Canvas& canvas,
                                    const dorv::ui::Rect& rect) const {
  const dorv::ui::Affine& t = canvas.transform();
  constexpr float kIdentityTolerance = 0.0001f;
  if (std::abs(t.a - 1) > kIdentityTolerance || std::abs(t.b) > kIdentityTolerance ||
      std::abs(t.c) > kIdentityTolerance || std::abs(t.d - 1) > kIdentityTolerance) {
    return rect;  // the panel flip: left as it is
  }
  // (translation + x) x ratio lands on a whole device pixel.
  dorv::ui::Rect snapped = rect;
  snapped.x = std::round((t.tx + rect.x) * pixelRatio_) / pixelRatio_ - t.tx;
  snapped.y = std::round((t.ty + rect.y) * pixelRatio_) / pixelRatio_ - t.ty;
  return snapped;
}

}  // namespace editor
