// The About and ask panels in the Formant card's place, the small buttons both share, and the
// single-line text field wherever it is open.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "ask/ApiKey.h"
#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/text/TextStyle.h"
#include "editor/input/AskExamples.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/PaintPieces.h"
#include "editor/paint/Recipes.h"
#include "plugin/PluginDescriptor.h"

namespace editor {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::Control;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// Every caption, placeholder, status line and button text of the two panels.
struct PanelTexts {
  // All the panels' wording sits in one constant, so the painters below choose only which entry to
  // draw.
  std::string_view askCaption = "Describe a sound or a change to this one";
  std::string_view keyCaption = "Prompt to preset with Claude, using your own API key";
  std::string_view keyPlaceholder = "Paste your Anthropic API key";
  std::string_view keyKept = "Kept in your keychain and sent only to Anthropic";
  std::string_view keyNotKept = "The key couldn't be kept in the keychain";
  std::string_view notAKey = "That isn't an Anthropic API key";
  std::string_view versionPrefix = "Version ";
  std::string_view saveKey = "Save key";
  std::string_view stop = "Stop";
  std::string_view generate = "Generate";
  std::string_view getKey = "Get a key";
  std::string_view forgetKey = "Forget key";
  // Ten entries, matching the 0..9 clamps in paintAskPanel; a change in their number has to be
  // made in both places.
  std::array<std::string_view, 10> waiting{
      "Reading the settings...", "Thinking it over...",      "Shaping the sound...",
      "Picking the values...",   "Working out the details...", "Sketching the sound...",
      "Balancing the knobs...",  "Putting it together...",   "Dialling it in...",
      "Fine-tuning..."};
};
constexpr PanelTexts kPanelTexts;

// Measured by paintPanelName to centre the name; paintName does the drawing.
constexpr std::string_view kPanelProductName = "plimb";

// Some byte that stripBlanks would keep.
bool panelHasNonBlank(std::string_view text) {
  // Bytes 0 to 32 and 127 count as blank. The cast keeps bytes of 128 and up, as in UTF-8 letters,
  // from turning negative where char is signed and so passing for blanks.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b > 32 && b != 127;
  });
}

// A round hot backdrop and a cross of half-size `half` round a centre.
void panelCross(Canvas& canvas, Point c, float half, float width, bool hot) {
  // Only the two strokes are drawn here. Callers fill the hot backdrop first, so the cross lies on
  // top of it.
  const Paint paint(hot ? kText : kDimText);
  canvas.drawLine({c.x - half, c.y - half}, {c.x + half, c.y + half}, width, paint, true);
  canvas.drawLine({c.x - half, c.y + half}, {c.x + half, c.y - half}, width, paint, true);
}

}  // namespace

// Shared by the About and ask panels. The centre is fixed to the card's top right corner, 21 px in
// and 19 px down.
void Editor::paintCloseButton(Canvas& canvas) {
  const Rect& card = kFormantCard;
  const Point c{card.right() - 21, card.y + 19};
  const bool hot = chrome::hot(context_, panelControls_.closeCross);
  if (hot) canvas.fillCircle(c, 13, Paint(withAlpha(kButtonHot, 0.8f)));
  panelCross(canvas, c, 4.5f, 1.6f, hot);
}

void Editor::paintKeyButton(Canvas& canvas) {
  // With status 1 paintAskPanel is in key mode whatever keyView_ says, so the button that reflects
  // keyView_ isn't drawn.
  if (askStatus_.code == 1) return;
  const Point c{kFormantCard.x + 21, kFormantCard.y + 19};
  const bool asking = askStatus_.code == 3;
  // While a request runs (status 3) the pointer has no effect on the button and its icon goes
  // faint.
  const bool hot = !asking && chrome::hot(context_, panelControls_.apiKey);
  if (hot) {
    canvas.fillCircle(c, 13, Paint(withAlpha(kButtonHot, 0.8f)));
  } else if (keyView_) {
    // An open key view keeps a weaker backdrop, also while asking, since `hot` is false then.
    canvas.fillCircle(c, 13, Paint(withAlpha(kOversamplingOn, 0.25f)));
  }
  // The order sets the priority: asking beats hot, and hot beats an open key view.
  const Paint icon(asking ? kFaintText : hot ? kText : keyView_ ? kOversamplingLight : kDimText);
  // The key icon: a ring of radius 3 whose right edge is at c.x - 0.5, where the shaft starts,
  // then two teeth hanging from the shaft.
  canvas.drawArc({c.x - 3.5f, c.y}, 3, 1.6f, 0, 360, icon, true);
  canvas.drawLine({c.x - 0.5f, c.y}, {c.x + 6, c.y}, 1.6f, icon, true);
  canvas.drawLine({c.x + 5.2f, c.y}, {c.x + 5.2f, c.y + 3}, 1.6f, icon, true);
  canvas.drawLine({c.x + 2.4f, c.y}, {c.x + 2.4f, c.y + 2.2f}, 1.6f, icon, true);
}

void Editor::paintClearButton(Canvas& canvas) {
  // Both paintAskPanel and paintTextField call this, so the cross stays in place when drawing of
  // the field passes from one to the other. An empty prompt has nothing to clear and gets no
  // cross.
  if (textFieldMode_ != kFieldPrompt || panelControls_.textField.text.empty()) return;
  // 138 is the middle of the field box, which starts at 124 and is 28 high.
  const Point c{kFormantCard.right() - 38, askPanelTop() + 138};
  const bool hot = chrome::hot(context_, panelControls_.clear);
  if (hot) canvas.fillCircle(c, 11, Paint(withAlpha(kButtonHot, 0.8f)));
  panelCross(canvas, c, 3.5f, 1.5f, hot);
}

// Centres the name across the card. The width comes from the name model's proportions if it is
// ready, else from the measured title font, else from a fixed 96 px.
void Editor::paintPanelName(Canvas& canvas, float y) {
  const float s = kTitleText.size * 1.6f;
  float width = 96;
  if (nameModelReady_) {
    width = kNameHeight * 2.75f * 1.6f;
  } else if (titleFont_) {
    dorv::ui::TextStyle style;
    style.size = s;
    // Tracking is stored as a share of the text size, so it has to be scaled by the same enlarged
    // size.
    style.tracking = kTitleSpacing * s;
    width = dorv::ui::measureText(kPanelProductName, *titleFont_, style);
  }
  // Rounding puts the name's left edge on a whole pixel.
  paintName(canvas, std::round((kFormantCard.width - width) * 0.5f + kFormantCard.x), y, s);
}

// A disabled button never turns hot. `primary` is tested before `disabled` for the colours;
// paintAskPanel never passes both as true.
void Editor::paintPanelButton(Canvas& canvas, const Control& control, const Rect& rect,
                              std::string_view text, bool primary, bool disabled) {
  const bool hot = !disabled && chrome::hot(context_, control);
  if (primary) {
    chrome::roundBox(canvas, rect, withAlpha(kOversamplingOn, hot ? 0.32f : 0.2f), 7,
                     withAlpha(kOversamplingOn, hot ? 1.0f : 0.85f));
  } else {
    const Color edge = hot ? kPillEdgeHot : disabled ? withAlpha(kPillEdge, 0.6f) : kPillEdge;
    chrome::roundBox(canvas, rect, hot ? kButtonHot : kCard, 7, edge);
  }
  const Color colour = hot ? kText : primary ? kOversamplingLight : disabled ? kFaintText : kValueText;
  drawLabel(canvas, rect, text, kHeaderText.size, colour, 1, false);
}

void Editor::paintAbout(Canvas& canvas) {
  const Rect& card = kFormantCard;
  paintCardFace(canvas, card);
  paintCloseButton(canvas);
  // Centres a block 90.44 px high, then steps 44 px above its top; the offsets below count from
  // there. A card at y 100 with height 290.44 gives 100 + 100 - 44 = 156.
  const float a = std::round((card.height - 90.44f) * 0.5f + card.y - 44);
  paintPanelName(canvas, a + 54);
  std::string version(kPanelTexts.versionPrefix);
  version.append(plugin::kPluginVersion);
  drawLabel(canvas, {card.x + 24, a + 96, card.width - 48, 18}, version, kHeaderText.size,
            kDimText, 1, false);
  paintLogo(canvas, {card.x + card.width / 2, a + 127});
}

// Draws from the back forwards: card, name, caption, field, status line, chips and buttons. The
// open field itself is left to paintTextField once the panel has fully faded in.
void Editor::paintAskPanel(Canvas& canvas) {
  const Rect& card = kFormantCard;
  const float X = card.x, W = card.width;
  paintCardFace(canvas, card);
  paintCloseButton(canvas);
  const float t = askPanelTop();
  paintPanelName(canvas, t + 54);

  // Status 1 forces key mode, 3 is a running request, and 4 and 5 carry a text to show, with 5 in
  // pink.
  const int status = askStatus_.code;
  const bool asking = status == 3;
  const bool keyMode = status == 1 || keyView_;
  drawLabel(canvas, {X + 24, t + 92, W - 48, 18},
            keyMode ? kPanelTexts.keyCaption : kPanelTexts.askCaption, kHeaderText.size, kText, 1,
            false);

  const Control& field = panelControls_.textField;
  const bool fieldOpen = textFieldMode_ == kFieldPrompt || textFieldMode_ == kFieldApiKey;
  const dorv::ui::Font* font = editorFont_ ? &*editorFont_ : nullptr;
  std::string storage;
  // Until the fade reaches 1 a still copy of the open field is drawn here, while paintTextField
  // returns early. After that only paintTextField draws it, so the two never overlap. A closed
  // field is drawn here at any fade.
  if (!(fieldOpen && panelFade_ >= 1)) {
    chrome::roundBox(canvas, {X + 24, t + 124, W - 48, 28}, kMenuBack, 6,
                     withAlpha(kPillEdgeHot, kPresetMenuEdge));
    const bool showText = fieldOpen && !field.text.empty();
    // A prompt with text leaves room for the clear cross: from X + 32 it ends 53 px short of the
    // card's right edge, and the cross's backdrop starts at 49.
    const float width = textFieldMode_ == kFieldPrompt && !field.text.empty() ? W - 85 : W - 64;
    if (showText) {
      std::string masked;
      std::string_view text = field.text;
      // `text` is only a view, so `masked` is declared outside this line to stay alive until
      // drawLabel has run.
      if (keyMode) text = masked = maskKey(field.text);
      drawLabel(canvas, {X + 32, t + 124, width, 28},
                chrome::fitted(text, font, kHeaderText.size, width, storage), kHeaderText.size,
                kText, 0, false);
    } else {
      const std::string_view placeholder = keyMode ? kPanelTexts.keyPlaceholder : "";
      drawLabel(canvas, {X + 36, t + 124, width, 28},
                chrome::fitted(placeholder, font, kHeaderText.size, width, storage),
                kHeaderText.size, kFaintText, 0, false);
    }
    paintClearButton(canvas);
  }

  std::string_view line;
  Color lineColour = kDimText;
  if (keyMode) {
    line = kPanelTexts.keyKept;
    // An error counts only while the key field is open. If the stripped text looks like a key, the
    // line blames the keychain, otherwise the text itself.
    if (textFieldMode_ == kFieldApiKey && fieldError_) {
      const bool keyLike = plugin::looksLikeApiKey(stripBlanks(field.text));
      line = keyLike ? kPanelTexts.keyNotKept : kPanelTexts.notAKey;
      lineColour = kPinkLight;
    }
  } else if (asking) {
    // The phase picks a place in the shuffled order, and that place picks the line. Both are
    // clamped, so phase 12 reads place 9 instead of running past the end.
    const int entry = waitingOrder_[std::size_t(std::clamp(waitingPhase_, 0, 9))];
    line = kPanelTexts.waiting[std::size_t(std::clamp(entry, 0, 9))];
  } else if ((status == 4 || status == 5) && !answerDismissed_) {
    // The answer or error stays until it is dismissed; in key mode it gives way to the key's own
    // line.
    line = askStatus_.text;
    lineColour = status == 4 ? kText : kPinkLight;
  }
  if (!line.empty()) {
    drawLabel(canvas, {X + 24, t + (keyMode ? 162 : 194), W - 48, 18},
              chrome::fitted(line, font, kHeaderText.size, W - 48, storage), kHeaderText.size,
              lineColour, 1, false);
  }

  if (!keyMode) {
    for (int chip = 0; chip < kExampleChipCount; ++chip) {
      const Rect r = exampleChipRect(chip);
      // Written as a negation so that a NaN width is skipped along with zero and negative ones.
      if (!(r.width > 0)) continue;
      const Control* control = std::size_t(chip) < panelControls_.examples.size()
                                   ? &panelControls_.examples[std::size_t(chip)]
                                   : nullptr;
      const bool hot = control && chrome::hot(context_, *control);
      chrome::roundBox(canvas, r, hot ? kButtonHot : kCard, r.height / 2,
                       hot ? kPillEdgeHot : kPillEdge);
      // An example number out of range leaves the chip drawn but without text.
      const int example = exampleRows_[std::size_t(chip)];
      const std::string_view text =
          example >= 0 && example < int(kAskExamples.size()) ? kAskExamples[std::size_t(example)] : "";
      drawLabel(canvas, r, text, kSmallText.size, hot ? kText : kDimText, 1, false);
    }
  }

  // A closed field and one holding only blanks both count as empty.
  const bool empty = !fieldOpen || !panelHasNonBlank(field.text);
  // Idle with no text gives a disabled button; idle with text gives a primary one unless the field
  // has an error. While asking it is primary and enabled even with an empty field, so Stop stays
  // available.
  const bool primary = empty ? asking : (!fieldError_ || asking);
  const bool disabled = empty && !asking;
  paintPanelButton(canvas, panelControls_.generate, generateButtonRect(keyMode),
                   keyMode ? kPanelTexts.saveKey : asking ? kPanelTexts.stop : kPanelTexts.generate,
                   primary, disabled);

  if (keyMode) {
    const Rect r = keyLinkButtonRect();
    const bool hot = chrome::hot(context_, panelControls_.getKey);
    chrome::roundBox(canvas, r, hot ? kButtonHot : kCard, 7, hot ? kPillEdgeHot : kPillEdge);
    // In key mode any status but 1 means that keyView_ opened it, and the button then offers to
    // forget the key.
    drawLabel(canvas, r, status == 1 ? kPanelTexts.getKey : kPanelTexts.forgetKey,
              kHeaderText.size, hot ? kText : kValueText, 1, false);
  }
  paintKeyButton(canvas);
}

void Editor::paintTextField(Canvas& canvas) {
  if (textFieldMode_ == kFieldClosed || !editorFont_) return;
  const bool panelField = textFieldMode_ == kFieldPrompt || textFieldMode_ == kFieldApiKey;
  if (panelField && panelFade_ < 1) return;
  const Rect r = textFieldRect_;
  const Control& f = panelControls_.textField;
  const dorv::ui::Font& font = *editorFont_;
  // Only a field outside the panels casts a shadow, which must come before the box that covers its
  // middle.
  if (!panelField) {
    dorv::ui::Shadow shadow;
    shadow.offset = {0, 3};
    shadow.blur = 10;
    shadow.spread = 1;
    shadow.color = withAlpha(kDropShadow, 0.6f);
    canvas.drawBoxShadow(r, allCorners(6), shadow);
  }
  const float c = panelField ? 7.0f : 5.0f;
  const Color edge = fieldError_   ? kPink
                     : panelField ? withAlpha(kPillEdgeHot, kPresetMenuEdge)
                                  : kOversamplingOn;
  chrome::roundBox(canvas, r, kMenuBack, 6, edge);

  const float size = f.textSize;
  // The mask stands in for the text, so caret and selection offsets aren't mapped onto it: any
  // selection lights the whole mask, and the caret is drawn after its end.
  if (textFieldMode_ == kFieldApiKey && !f.text.empty()) {
    const std::string masked = maskKey(f.text);
    const float start = r.x + f.textInset;
    const float width = dorv::ui::measureTextAtSize(masked, font, size);
    if (f.caret != f.anchor) {
      canvas.fillRoundedRect({start, r.y + 4, width, r.height - 8},
                             Paint(withAlpha(kOversamplingOn, 0.35f)), allCorners(2));
    }
    drawLabel(canvas, {start, r.y, std::max(width + 2, r.width), r.height}, masked, size, kText, 0,
              false);
    if (caretShown_) {
      canvas.drawLine({start + width + 1, r.y + c}, {start + width + 1, r.bottom() - c}, 1.5f,
                      Paint(kText), true);
    }
    // No clip has been pushed yet on this path, so none has to be popped.
    return;
  }

  Rect clip = r.inset(2);
  // 49 is the clear cross's distance of 38 from the card's edge plus its backdrop radius of 11, so
  // scrolled text stops where the backdrop begins.
  if (textFieldMode_ == kFieldPrompt) clip.width = kFormantCard.right() - 49 - clip.x;
  canvas.pushClip(clip, allCorners(4));
  // Selection, text and caret all count from this scrolled start, which keeps them aligned.
  const float start = r.x + f.textInset - f.textScroll;
  const std::string_view text = f.text;
  // Turns a byte offset into an x by measuring the text before it; an offset past the end gives
  // the text's right edge.
  const auto xOf = [&](std::uint32_t p) {
    return start + dorv::ui::measureTextAtSize(text.substr(0, std::min<std::size_t>(p, text.size())),
                                               font, size);
  };
  if (f.caret != f.anchor) {
    // The anchor may lie on either side of the caret, so the two are put in order first.
    const float x0 = xOf(std::min(f.caret, f.anchor)), x1 = xOf(std::max(f.caret, f.anchor));
    canvas.fillRoundedRect({x0, r.y + 4, x1 - x0, r.height - 8},
                           Paint(withAlpha(kOversamplingOn, 0.35f)), allCorners(2));
  }
  if (!text.empty()) {
    const float width = dorv::ui::measureTextAtSize(text, font, size);
    drawLabel(canvas, {start, r.y, std::max(width + 2, r.width), r.height}, text, size, kText, 0,
              false);
  } else if (textFieldMode_ == kFieldApiKey) {
    // An empty key field skips the masked branch above and gets its placeholder here, 4 px right
    // of where typed text starts, as in the still copy.
    drawLabel(canvas, {r.x + f.textInset + 4, r.y, r.width, r.height}, kPanelTexts.keyPlaceholder,
              size, kFaintText, 0, false);
  }
  if (caretShown_) {
    const float x = xOf(f.caret);
    canvas.drawLine({x, r.y + c}, {x, r.bottom() - c}, 1.5f, Paint(kText), false);
  }
  // The clear cross lies to the right of the clip, so the clip has to go before it is drawn.
  canvas.popClip();
  paintClearButton(canvas);
}

}  // namespace editor
