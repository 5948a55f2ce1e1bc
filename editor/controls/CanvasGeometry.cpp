/*
 * Converts between window and editor pixels and computes rectangles in editor pixels, keeping no
 * state of its own. fitEditor gives the scale and offsets, which windowToEditor inverts;
 * windowSizeForScale and snapWindowSize turn a scale or a proposed size into a window size. Below
 * the theme slots the header menu's rows are chained from the row above, and the ask panel's field
 * and buttons hang from askPanelTop or the Formant card, so moving an anchor moves what hangs from
 * it.
 */
#include "editor/controls/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/text/TextStyle.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"

namespace editor {

using dorv::ui::Point;
using dorv::ui::Rect;

EditorFit fitEditor(float width, float height) {
  // Written as a negated test so that a NaN side fails it too.
  if (!(width > 0.0f && height > 0.0f && std::isfinite(width) && std::isfinite(height))) return {};
  const float scale = std::min(height / kCanvasHeight, width / kCanvasWidth);
  // A box of a few denormal pixels gives a scale of 0, which nothing could be divided by.
  if (!(scale > 0.0f)) return {};
  // A 1412 x 830 box gives scale 1 from its height, and the spare 706 px of width become an
  // offsetX of 353.
  return {scale, (width - kCanvasWidth * scale) / 2.0f, (height - kCanvasHeight * scale) / 2.0f};
}

Point windowToEditor(float width, float height, float x, float y) {
  const EditorFit fit = fitEditor(width, height);
  Point p{(x - fit.offsetX) / fit.scale, (y - fit.offsetY) / fit.scale};
  if (!std::isfinite(p.x)) p.x = -1.0f;
  if (!std::isfinite(p.y)) p.y = -1.0f;
  return p;
}

WindowSize windowSizeForScale(float scale) {
  const float s = std::isfinite(scale) ? std::clamp(scale, kMinEditorScale, kMaxEditorScale)
                                       : kDefaultEditorScale;
  return {std::round(kCanvasWidth * s), std::round(kCanvasHeight * s)};
}

WindowSize snapWindowSize(float width, float height, float oldWidth, float oldHeight) {
  const float w = std::round(width), h = std::round(height);
  // A side of w whole pixels can come from any scale between (w - 0.5) / 706 and (w + 0.5) / 706;
  // lo and hi bound the scales that suit both sides. 847 x 996 gives about 1.1994 to 1.2004 and is
  // kept.
  const float hi = std::min((h + 0.5f) / kCanvasHeight, (w + 0.5f) / kCanvasWidth);
  const float lo = std::max((h - 0.5f) / kCanvasHeight, (w - 0.5f) / kCanvasWidth);
  // Only a finite size is kept as it is (min and max would pass over a NaN side); anything else
  // goes through windowSizeForScale, which turns a NaN scale into 1.2.
  if (std::isfinite(w) && std::isfinite(h) &&
      std::min(kMaxEditorScale, hi) >= std::max(kMinEditorScale, lo)) {
    return {w, h};
  }
  float scale = std::min(height / kCanvasHeight, width / kCanvasWidth);
  if (oldWidth > 0.0f && oldHeight > 0.0f) {
    const bool widthChangedMore =
        std::abs(width / oldWidth - 1.0f) >= std::abs(height / oldHeight - 1.0f);
    // Going from 847 x 996 to 900 x 996 the width changed more, so the scale is 900 / 706 and the
    // window becomes 900 x 1058.
    scale = widthChangedMore ? width / kCanvasWidth : height / kCanvasHeight;
  }
  return windowSizeForScale(scale);
}

Rect nameButtonRect(const dorv::ui::Font* titleFont) {
  float nameWidth = 60.0f;
  if (titleFont) {
    dorv::ui::TextStyle style;
    style.size = kTitleText.size;
    style.tracking = kTitleSpacing * kTitleText.size;
    nameWidth = dorv::ui::measureText("plimb", *titleFont, style);
  }
  // The wider of the measured text and 2.75 name heights counts, with 8 px added on each side.
  return {kTitleX - 8.0f, kHeaderMiddle - 19.0f, std::max(2.75f * kNameHeight, nameWidth) + 16.0f,
          38.0f};
}

// The header menu's rows hang below its top, 8 px under the name button.
Rect headerThemeSlotRect(int slot) {
  const float menuTop = kHeaderMiddle + 27.0f;
  return {kTitleX - 4.0f, menuTop + 26.0f + 22.0f * static_cast<float>(slot), 142.0f, 22.0f};
}

// With the default at index 2, themes 0 and 1 move down to slots 1 and 2, and themes from 3 on
// keep their number.
int headerThemeSlot(int themeIndex) {
  const int defaultIndex = defaultThemeIndex();
  if (themeIndex == defaultIndex) return 0;
  return themeIndex < defaultIndex ? themeIndex + 1 : themeIndex;
}

Rect headerHintsRowRect() {
  Rect row = headerThemeSlotRect(6);
  row.y += 9.0f;
  return row;
}

Rect headerAboutRowRect() {
  Rect row = headerHintsRowRect();
  // The 70 px leave room for the oversampling pills, which end 55 px below the hints row.
  row.y += row.height + 70.0f;
  return row;
}

Rect headerUpdateRowRect() {
  Rect row = headerAboutRowRect();
  row.y += row.height;
  return row;
}

Rect oversamplingPillRect(int index) {
  const Rect hints = headerHintsRowRect();
  return {kTitleX + 6.0f + 42.0f * static_cast<float>(index), hints.bottom() + 33.0f, 38.0f, 22.0f};
}

Rect headerCameraRowRect(bool updateShown) {
  Rect row = updateShown ? headerUpdateRowRect() : headerAboutRowRect();
  row.y += row.height + 9.0f;
  return row;
}

Rect bypassButtonRect() { return {602.0f, 18.0f, 78.0f, 24.0f}; }

float bypassLabelLeft(const dorv::ui::Font* editorFont) {
  if (!editorFont) return 602.0f;
  return 658.0f - dorv::ui::measureTextAtSize("Bypass", *editorFont, kHeaderText.size);
}

// The ask button, undo and redo are one group of 26 px buttons (8 px after the ask button, 4 px
// between undo and redo) centred between the save button's right edge (475) and the label.
Rect undoRedoRect(int index, bool askShown, float labelLeft) {
  // The ask button takes 26 + 8 px and the pair 26 + 4 + 26. With labelLeft 602 and the ask button
  // shown, the group starts at 494, undo at 528 and redo at 558.
  const float askWidth = askShown ? 34.0f : 0.0f;
  const float x0 = std::round((labelLeft + 475.0f - (askWidth + 56.0f)) / 2.0f);
  return {x0 + askWidth + 30.0f * static_cast<float>(index), 17.0f, 26.0f, 26.0f};
}

Rect askButtonRect(float labelLeft) {
  // 385 is 475 less the 90 px of the whole group, so this equals undoRedoRect's x0 when the ask
  // button is shown.
  return {std::round((labelLeft + 385.0f) / 2.0f), 17.0f, 26.0f, 26.0f};
}

float askPanelTop() {
  return std::round((kFormantCard.height - 214.0f) * 0.5f + kFormantCard.y - 44.0f);
}

Rect askKeyRect() {
  return {kFormantCard.x + 24.0f, askPanelTop() + 124.0f, kFormantCard.width - 48.0f, 28.0f};
}

Rect generateButtonRect(bool keyViewShown) {
  const float pairWidth = keyViewShown ? 252.0f : 120.0f;
  return {std::round((kFormantCard.width - pairWidth) / 2.0f + kFormantCard.x),
          askPanelTop() + 228.0f, 120.0f, 30.0f};
}

Rect keyLinkButtonRect() {
  // The pair is two 120 px buttons 12 px apart, 252 in all; this left edge is the generate
  // button's plus 132.
  return {std::round((kFormantCard.width + 12.0f) / 2.0f + kFormantCard.x), askPanelTop() + 228.0f,
          120.0f, 30.0f};
}

Rect keyButtonRect() { return {kFormantCard.x + 8.0f, kFormantCard.y + 6.0f, 26.0f, 26.0f}; }

Rect askCloseCrossRect() {
  return {kFormantCard.right() - 34.0f, kFormantCard.y + 6.0f, 26.0f, 26.0f};
}

Rect askClearButtonRect() {
  // Fits inside askKeyRect's right end with 3 px to spare above, below and to the right.
  return {kFormantCard.right() - 49.0f, askPanelTop() + 127.0f, 22.0f, 22.0f};
}

float exampleChipsTop() { return askPanelTop() + 162.0f; }

float presetMenuLeft(bool userRowsShown) {
  return (kCanvasWidth - (userRowsShown ? 540.0f : 360.0f)) / 2.0f + 4.0f;
}

Rect presetRowRect(int row, int visibleUserRows) {
  if (row < 0) return {};
  if (row >= 34) return {447.0f, 52.0f + 22.0f * static_cast<float>(row - 33), 172.0f, 22.0f};
  return {presetMenuLeft(visibleUserRows > 0) + 180.0f * static_cast<float>(row / 17),
          52.0f + 22.0f * static_cast<float>(row % 17), 172.0f, 22.0f};
}

Rect presetUserRowRect(int row) {
  return {447.0f, 74.0f + 22.0f * static_cast<float>(row), 172.0f, 22.0f};
}

Rect presetRowButtonRect(int row, int button, bool scrollBar) {
  // Row -34 is factory row 0 and row -1 is 33; a lower row would land above the first line.
  if (row < -34) return {};
  const float b = button == 0 ? 0.0f : 1.0f;
  const float bar = scrollBar ? 8.0f : 0.0f;
  // The buttons end 1 px inside the row's right edge, 2 px apart.
  const float fromRight = bar + 1.0f + (2.0f - b) * 20.0f + (1.0f - b) * 2.0f;
  if (row >= 0)
    return {447.0f + 172.0f - fromRight, 75.0f + 22.0f * static_cast<float>(row), 20.0f, 20.0f};
  const int factory = row + 34;
  return {180.0f * static_cast<float>(factory / 17) + presetMenuLeft(false) + 172.0f - fromRight,
          52.0f + 22.0f * static_cast<float>(factory % 17) + 1.0f, 20.0f, 20.0f};
}

Rect deleteConfirmButtonRect(int row, int button) {
  const float y = row >= 0 ? 22.0f * static_cast<float>(row) + 98.0f
                           : 52.0f + 22.0f * static_cast<float>(((row % 17) + 34) % 17) + 24.0f;
  return {273.0f + (button == 0 ? 0.0f : 82.0f), y, 78.0f, 22.0f};
}

Rect saveAsRect(bool userRowsShown) {
  return {presetMenuLeft(userRowsShown), 435.0f, 172.0f, 22.0f};
}

Rect importRect(bool userRowsShown) {
  return {presetMenuLeft(userRowsShown) + 180.0f, 435.0f, 172.0f, 22.0f};
}

}  // namespace editor
