// The preset bar in the header and the editor's three menus: the preset menu with its user rows
// and the delete confirmation, the header menu (themes, hints, oversampling, About, the update
// notice, the camera) and the dial menu.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/CanvasText.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/PaintPieces.h"
#include "editor/paint/Recipes.h"
#include "plugin/state/FactoryPresets.h"

namespace editor {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::Control;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// Appended after the name has been cut to fit, with its own width set aside first, so a long user
// preset name can't push the mark out of the bar.
constexpr std::string_view kMenuModifiedMark = " *";
// Indexed by the rounded oversampling value, so the order must stay 0, 1, 2.
constexpr std::array<std::string_view, 3> kMenuOversamplingTexts{"Off", "2x", "4x"};

void menuHotBackdrop(Canvas& canvas, const Rect& rect) {
  canvas.fillRoundedRect(rect, Paint(kMenuRowHot), allCorners(5));
}

// The preset bar's file button at x: its box, the hot fill and the icon's colour.
Color menuFileButton(Canvas& canvas, float x, bool hot) {
  const Rect r{x, 17, 26, 26};
  chrome::roundBox(canvas, r, kCard, 7, hot ? kPillEdgeHot : kPillEdge);
  // The hot fill sits 2 inside the box, so its corner radius is 5 where the box has 7. The
  // returned colour is meant for the caller's icon, which keeps box and icon in the same hot
  // state.
  if (hot) canvas.fillRoundedRect(r.inset(2), Paint(withAlpha(kButtonHot, 0.6f)), allCorners(5));
  return hot ? kText : kDimText;
}

// A polyline of points given as offsets from (cx, cy).
template <std::size_t N>
void menuIcon(Canvas& canvas, Point c, const std::array<Point, N>& offsets, bool closed,
              const Color& colour) {
  std::array<Point, N> points;
  for (std::size_t i = 0; i < N; ++i) points[i] = {c.x + offsets[i].x, c.y + offsets[i].y};
  canvas.drawPolyline(points, 1.2f, Paint(colour), closed);
}

Point menuCentre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// A theme's chip colours: its own kCard, kSwatchFrom and kSwatchTo, read from the base text and
// then from its overlay (later values win). The built-in texts never change: read once.
struct MenuThemeChip {
  Color card, from, to;
};
// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Entry i belongs to builtinThemes[i].
const std::array<MenuThemeChip, kBuiltinThemeCount>& menuThemeChips() {
  static const auto chips = [] {
    std::array<MenuThemeChip, kBuiltinThemeCount> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      const BuiltinTheme& theme = builtinThemes[i];
      // A theme without an overlay has a null pointer here and gets an empty view instead.
      const std::string_view overlay =
          theme.overlay ? std::string_view(theme.overlay, theme.overlayLength) : std::string_view();
      // The order matters: each value found in the overlay has to be written after the one from
      // the base text. Swapped, the base colours would replace the theme's own.
      for (const std::string_view text : {baseThemeText(), overlay}) {
        themeValueOf(text, "kCard", out[i].card);
        themeValueOf(text, "kSwatchFrom", out[i].from);
        themeValueOf(text, "kSwatchTo", out[i].to);
      }
    }
    return out;
  }();
  return chips;
}

// Factory row i's text written into the buffer; empty outside 0..33.
std::string_view menuFactoryRow(int index, std::array<char, 96>& buffer) {
  // The negative test has to come before the index is converted to size_t, where -1 would become a
  // huge number.
  if (index < 0 || index >= static_cast<int>(formant::state::kFactoryPresetCount)) return {};
  // snprintf returns the length the full text would have had, which can exceed the buffer, or a
  // negative number on failure. Clamping to 0..95 keeps the view inside what was written. The view
  // points into the caller's buffer, so the next call with that buffer overwrites it. Index 0
  // gives a text starting with "01 - ".
  const int n = std::snprintf(buffer.data(), buffer.size(), "%02d - %s", index + 1,
                              formant::state::kFactoryPresets[std::size_t(index)].name);
  return {buffer.data(), std::size_t(std::clamp(n, 0, int(buffer.size()) - 1))};
}

// The camera line written into the buffer; empty for a state outside 1..6.
std::string_view menuCameraLine(const plugin::CameraStatus& status, std::array<char, 64>& buffer) {
  // Just state 3 with a face in view writes to the buffer; the other texts are literals. Callers
  // must still keep the buffer alive while they use the result.
  switch (status.state) {
    case 1: return "Vowel follows your mouth";
    case 2: return "Starting";
    case 3: {
      if (!status.faceFound) return "No face in view";
      // Turns a share into a whole percentage, so 0.256 reads 26. NaN and infinity read 0, because
      // lround has no defined result for them.
      const auto percent = [](float share) {
        return std::isfinite(share) ? std::lround(double(share) * 100.0) : 0L;
      };
      const int n = std::snprintf(buffer.data(), buffer.size(), "Open %ld  Wide %ld",
                                  percent(status.mouthOpen), percent(status.mouthWidth));
      return {buffer.data(), std::size_t(std::clamp(n, 0, int(buffer.size()) - 1))};
    }
    case 4: return "Not allowed by macOS";
    case 5: return "No camera found";
    case 6: return "Stopped. Turn off and on";
    default: return {};
  }
}

}  // namespace

namespace chrome {

// The result views either the text itself or storage, so both must outlive it. Without a font
// nothing can be measured and the text comes back uncut. Storage is written only when the text had
// to be cut.
std::string_view fitted(std::string_view text, const dorv::ui::Font* font, float size,
                        float width, std::string& storage) {
  if (!font || dorv::ui::measureTextAtSize(text, *font, size) <= width) return text;
  // fitTextToWidth measures once per dropped character: hand it only a start of the text that
  // already overflows (doubling from 64 bytes, cut before a lead byte), so that a name of
  // thousands of bytes costs no more than a short one.
  std::string_view start = text;
  // With 1000 bytes the starts tried are about 64, 128, 256 and 512 bytes long, and the first one
  // wider than the limit is used. If none overflows, the whole text goes to fitTextToWidth.
  for (std::size_t n = 64; n < text.size(); n *= 2) {
    // UTF-8 continuation bytes have the form 10xxxxxx. Stepping back over them ends the prefix
    // between two characters and not inside one.
    std::size_t cut = n;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // If the walk back reached 0, the bytes before n were all continuation bytes, which is not
    // valid UTF-8. Cutting at n then avoids an empty prefix that could never overflow.
    const std::string_view prefix = text.substr(0, cut > 0 ? cut : n);
    if (dorv::ui::measureTextAtSize(prefix, *font, size) > width) {
      start = prefix;
      break;
    }
  }
  storage = fitTextToWidth(start, *font, size, width);
  return storage;
}

// The shadow goes down first so that the box is painted over it. A translucent fill lets some of
// it show through.
void menuBox(Canvas& canvas, const Rect& rect, const Color& fill, const Color& edge) {
  dorv::ui::Shadow shadow;
  shadow.offset = {0, 4};
  shadow.blur = 12;
  shadow.spread = 2;
  shadow.color = withAlpha(kDropShadow, 0.7f);
  canvas.drawBoxShadow(rect, allCorners(8), shadow);
  canvas.fillRoundedRect(rect, Paint(fill), allCorners(8), border(1), edge);
}

void separator(Canvas& canvas, Point from, Point to) {
  canvas.drawLine(from, to, 1, Paint(kPillEdge), true);
}

}  // namespace chrome

// Returns an owned copy, since the view from menuFactoryRow points into the local buffer. Sharing
// that function keeps this text identical to the painted row.
std::string factoryRowText(int index) {
  std::array<char, 96> buffer;
  return std::string(menuFactoryRow(index, buffer));
}

// Copies for the same reason as factoryRowText: the view may point into the local buffer. A state
// without a text gives an empty string.
std::string cameraStatusText(const plugin::CameraStatus& status) {
  std::array<char, 64> buffer;
  return std::string(menuCameraLine(status, buffer));
}

void paintMenuToggle(Canvas& canvas, const Rect& row, bool on) {
  // The switch ends 10 before the row's right edge and is centred in its height. Row labels beside
  // it are 50 narrower than the row, so they end at right - 40, 6 short of the switch at right -
  // 34.
  const Rect r{row.right() - 34, row.y + (row.height - 14) / 2, 24, 14};
  if (on) {
    chrome::roundBox(canvas, r, withAlpha(kOversamplingOn, 0.3f), 7,
                     withAlpha(kOversamplingOn, 0.85f));
  } else {
    chrome::roundBox(canvas, r, kPill, 7, kPillEdge);
  }
  // The knob's centre is 7 from the left end when off and 17 when on, which is 7 from the right
  // end of the 24 wide switch.
  canvas.fillCircle({r.x + (on ? 17.0f : 7.0f), r.y + 7}, 4,
                    Paint(on ? kOversamplingLight : kDimText));
}

void paintTrashIcon(Canvas& canvas, const Rect& rect, const Color& colour) {
  // The shapes are fixed offsets from the centre, about 9 by 10 units in all, so the rectangle
  // places the icon but doesn't scale it.
  const Point c = menuCentre(rect);
  const Paint paint(colour);
  canvas.drawLine({c.x - 4.4f, c.y - 3.2f}, {c.x + 4.4f, c.y - 3.2f}, 1.2f, paint, true);
  menuIcon<4>(canvas, c, {{{-1.6f, -3.2f}, {-1.6f, -4.8f}, {1.6f, -4.8f}, {1.6f, -3.2f}}}, false,
              colour);
  menuIcon<4>(canvas, c, {{{-3.6f, -2}, {-2.8f, 4.8f}, {2.8f, 4.8f}, {3.6f, -2}}}, false, colour);
  for (const float dx : {-1.2f, 1.2f}) {
    canvas.drawLine({c.x + dx, c.y - 0.4f}, {c.x + dx, c.y + 2.8f}, 1.2f, paint, true);
  }
}

// Hotness is decided in order: forceHot wins, then an open rename field, which marks the row being
// renamed and ignores the pointer, then the pointer, provided the keys steer no row. A hot row
// hides the selected fill.
void Editor::paintMenuRow(Canvas& canvas, const Rect& rect, const Control& control,
                          std::string_view text, bool selected, float rightInset, bool forceHot,
                          float iconsWidth, bool tabularDigits) {
  bool hot = forceHot;
  if (!hot && textFieldMode_ == kFieldRename) {
    const auto& names = userPresetNames_;
    // The renamed row is found by name and then recognised by the address of its control, so rows
    // outside the user list never match. If the name is missing, index equals names.size(), and
    // the test against userRows.size() guards the access.
    const auto renamed = std::find(names.begin(), names.end(), renameSource_);
    const std::size_t index = std::size_t(renamed - names.begin());
    hot = index < presetControls_.userRows.size() && &presetControls_.userRows[index] == &control;
  } else if (!hot && presetMenuKeyRow_ < 0) {
    // While the keys steer a row, hovering alone marks none.
    hot = chrome::hot(context_, control);
  }
  // rightInset shortens the backdrop and the text, leaving a strip free for the scroll bar.
  // iconsWidth shortens the text alone, so the backdrop still runs under the icons.
  const Rect back{rect.x, rect.y, rect.width - rightInset, rect.height};
  if (hot) {
    menuHotBackdrop(canvas, back);
  } else if (selected) {
    canvas.fillRoundedRect(back, Paint(kButtonHot), allCorners(5));
  }
  const float width = rect.width - 20 - rightInset - iconsWidth;
  std::string storage;
  const std::string_view shown = chrome::fitted(
      text, editorFont_ ? &*editorFont_ : nullptr, kHeaderText.size, width, storage);
  drawLabel(canvas, {rect.x + 10, rect.y, width, rect.height}, shown, kHeaderText.size,
            selected || hot ? kText : kDimText, 0, tabularDigits);
}

void Editor::paintPresetBar(Canvas& canvas) {
  EditorPresetControls& c = presetControls_;
  // An open menu keeps the bar hot even after the pointer has moved down into the list.
  const bool barHot = presetMenuOpen_ || chrome::hot(context_, c.choosePreset);
  chrome::roundBox(canvas, {263, 17, 180, 26}, kCard, 7,
                   barHot ? withAlpha(kPillEdgeHot, kPresetMenuEdge) : kPillEdge);

  const Color open = menuFileButton(canvas, 231, chrome::hot(context_, c.loadPreset));
  menuIcon<6>(canvas, {244, 30},
              {{{-5.95f, 4.675f}, {-5.95f, -4.675f}, {-1.7f, -4.675f}, {-0.425f, -2.975f},
                {5.95f, -2.975f}, {5.95f, 4.675f}}},
              true, open);
  const Color save = menuFileButton(canvas, 449, chrome::hot(context_, c.savePreset));
  const Point s{462, 30};
  menuIcon<5>(canvas, s,
              {{{-5.1f, -5.1f}, {2.975f, -5.1f}, {5.1f, -2.975f}, {5.1f, 5.1f}, {-5.1f, 5.1f}}},
              true, save);
  menuIcon<4>(canvas, s, {{{-2.55f, -5.1f}, {-2.55f, -2.125f}, {2.125f, -2.125f}, {2.125f, -5.1f}}},
              false, save);
  menuIcon<4>(canvas, s, {{{-2.975f, 5.1f}, {-2.975f, 1.275f}, {2.975f, 1.275f}, {2.975f, 5.1f}}},
              false, save);

  // This covers the space between the arrow buttons, which end at 289 and start at 417.
  if (barHot) canvas.fillRoundedRect({293, 18, 120, 24}, Paint(withAlpha(kButtonHot, 0.6f)), allCorners(4));

  for (const bool next : {false, true}) {
    const float x = next ? 417.0f : 265.0f;
    const bool hot = chrome::hot(context_, next ? c.nextPreset : c.previousPreset);
    if (hot) canvas.fillRoundedRect({x, 18, 24, 24}, Paint(withAlpha(kButtonHot, 0.6f)), allCorners(5));
    // The tip is the point where both strokes meet. For next it lies 5 to the right of the outer
    // ends (431.5 against 426.5), for previous 5 to the left (274.5 against 279.5).
    const float outer = next ? x + 9.5f : x + 14.5f, tip = next ? x + 14.5f : x + 9.5f;
    const Paint chevron(hot ? kText : kDimText);
    canvas.drawLine({outer, 25}, {tip, 30}, 1.5f, chevron, true);
    canvas.drawLine({tip, 30}, {outer, 35}, 1.5f, chevron, true);
  }

  const dorv::ui::Font* font = editorFont_ ? &*editorFont_ : nullptr;
  std::string storage;
  // A user preset takes precedence over a chosen factory preset. "Custom" remains when neither
  // applies, and it is drawn dim unless the bar is hot.
  std::string_view name = "Custom";
  bool shown = true;
  if (!currentUserPreset_.empty()) {
    if (modified_) {
      const float mark = font ? dorv::ui::measureTextAtSize(kMenuModifiedMark, *font,
                                                            kHeaderText.size)
                              : 0.0f;
      // The view returned by fitted may point into storage itself, so it is copied to a temporary
      // string before storage is assigned. The mark's width comes off the 120 available, so name
      // and mark fit together.
      storage = std::string(chrome::fitted(currentUserPreset_, font, kHeaderText.size,
                                           120 - mark, storage));
      storage.append(kMenuModifiedMark);
      name = storage;
    } else {
      name = currentUserPreset_;
    }
  } else if (chosenFactoryPreset_ >= 0 &&
             chosenFactoryPreset_ < static_cast<int>(formant::state::kFactoryPresetCount)) {
    name = formant::state::kFactoryPresets[std::size_t(chosenFactoryPreset_)].name;
  } else {
    shown = false;
  }
  drawLabel(canvas, {293, 18, 120, 24}, name, kHeaderText.size,
            shown || barHot ? kText : kDimText, 1, false);
}

void Editor::paintPresetMenu(Canvas& canvas) {
  EditorPresetControls& c = presetControls_;
  const int count = static_cast<int>(c.userRows.size());
  // v is the number of user rows in view. The clamp gives 0 when there are none or when the first
  // row lies past the end of the list, and the box then shrinks from three 180 wide columns to
  // two.
  const int v = std::clamp(count - firstUserPresetRow_, 0, kPresetMenuUserRows);
  const float width = v > 0 ? 540.0f : 360.0f;
  const float x0 = (kCanvasWidth - width) / 2;
  chrome::menuBox(canvas, {x0, 48, width, 413}, withAlpha(kMenuBack, kPresetMenuFill),
                  withAlpha(kPillEdgeHot, kPresetMenuEdge));

  // The row the keys steer, drawn hot (never asked for -1).
  const Control* keyRow = presetMenuKeyRow_ >= 0 ? presetMenuControl(presetMenuKeyRow_) : nullptr;
  std::array<char, 96> rowText;
  for (int i = 0; i < static_cast<int>(c.factoryRows.size()); ++i) {
    const Control& row = c.factoryRows[std::size_t(i)];
    // Rows are matched to the keys by the address of their control, so a null keyRow matches none.
    // One buffer serves all rows, since each is painted before the next is written.
    paintMenuRow(canvas, presetRowRect(i, v), row, menuFactoryRow(i, rowText),
                 i == chosenFactoryPreset_, 0, &row == keyRow, 0, true);
  }

  // Half coordinates let a line one unit wide cover the row from 430 to 431 exactly, where a whole
  // number would spread it over two.
  chrome::separator(canvas, {x0 + 10, 430.5f}, {x0 + width - 10, 430.5f});
  paintMenuRow(canvas, {x0 + 4, 435, 172, 22}, c.saveAs, "Save As\u2026", false, 0,
               &c.saveAs == keyRow, 0, false);
  paintMenuRow(canvas, {x0 + 184, 435, 172, 22}, c.importPreset, "Import\u2026", false, 0,
               &c.importPreset == keyRow, 0, false);
  chrome::separator(canvas, {x0 + 180, 58}, {x0 + 180, 430.5f});
  if (v > 0) chrome::separator(canvas, {x0 + 360, 58}, {x0 + 360, 430.5f});

  // True whenever some rows are out of view, above or below.
  const bool scrollBar = count > v;
  if (v > 0) {
    drawLabel(canvas, {457, 52, 152, 22}, "Your presets", kSmallText.size, kFaintText, 0, false);
    // The rows end at 619 and their backdrop at 611 with a scroll bar, which clears the 3 wide bar
    // centred on 614.
    const float inset = scrollBar ? 8.0f : 0.0f;
    const bool renaming = textFieldMode_ == kFieldRename;
    for (int i = 0; i < v; ++i) {
      // p indexes userRows, userPresetNames_, renameButtons and deleteButtons alike, so these must
      // be kept in the same order and at least as long as userRows.
      const std::size_t p = std::size_t(i + firstUserPresetRow_);
      const Control& row = c.userRows[p];
      const std::string& name = userPresetNames_[p];
      // A changed preset no longer counts as current, so its row loses the selected fill while the
      // bar shows the mark.
      const bool current = !currentUserPreset_.empty() && !modified_ && name == currentUserPreset_;
      const bool armed = deleteConfirmRow_ == static_cast<int>(p);
      // The icons are controls of their own. Counting them as part of the row keeps the icons in
      // place when the pointer moves onto one.
      const bool rowHot = presetMenuKeyRow_ < 0 &&
                          (chrome::hot(context_, row) || chrome::hot(context_, c.renameButtons[p]) ||
                           chrome::hot(context_, c.deleteButtons[p]));
      // An armed row keeps its icons while the pointer is away, for instance on the confirmation's
      // buttons. During a rename, hovering shows no icons.
      const bool icons = armed || (!renaming && rowHot);
      const Rect rename = presetRowButtonRect(i, 0, scrollBar);
      const Rect remove = presetRowButtonRect(i, 1, scrollBar);
      // 619 is the rows' right edge, so the icons' width runs from the rename button to the end of
      // the backdrop. The inset cancels out and the text ends 10 before the rename button.
      paintMenuRow(canvas, {447, 74 + 22 * static_cast<float>(i), 172, 22}, row, name, current,
                   inset, icons || &row == keyRow, icons ? 619 - inset - rename.x : 0, false);
      if (!icons) continue;
      const bool renameHot = chrome::hot(context_, c.renameButtons[p]);
      if (renameHot) {
        canvas.fillRoundedRect(rename, Paint(withAlpha(kButtonHot, 0.8f)), allCorners(5));
      }
      const Point pc = menuCentre(rename);
      const Color pencil = renameHot ? kText : kDimText;
      menuIcon<5>(canvas, pc,
                  {{{4.73136f, -2.46864f}, {-0.92544f, 3.18816f}, {-3.98011f, 3.98011f},
                    {-3.18816f, 0.92544f}, {2.46864f, -4.73136f}}},
                  true, pencil);
      canvas.drawLine({pc.x + 3.03432f, pc.y - 0.7716f}, {pc.x + 0.7716f, pc.y - 3.03432f}, 1.2f,
                      Paint(pencil), true);
      const bool alert = armed || chrome::hot(context_, c.deleteButtons[p]);
      if (alert) canvas.fillRoundedRect(remove, Paint(withAlpha(kPink, 0.18f)), allCorners(5));
      paintTrashIcon(canvas, remove, alert ? kPink : kDimText);
    }
  }

  paintDeleteConfirmation(canvas);
  if (scrollBar && v > 0) {
    // The track is as long as the visible rows less 4, and the thumb takes the visible share of
    // it. With 10 of 20 rows in view from row 5, length is 216, start is 130 and the thumb covers
    // 108.
    const float length = 22.0f * float(v) - 4, n = float(count);
    const float start = 76 + float(firstUserPresetRow_) * length / n;
    canvas.drawLine({614, 76}, {614, 72 + 22.0f * float(v)}, 3, Paint(kPill), true);
    canvas.drawLine({614, start + 1.5f}, {614, start + float(v) * length / n - 1.5f}, 3,
                    Paint(kPillEdgeHot), true);
  }
}

void Editor::paintDeleteConfirmation(Canvas& canvas) {
  const int count = static_cast<int>(userPresetNames_.size());
  const int v = std::clamp(static_cast<int>(presetControls_.userRows.size()) - firstUserPresetRow_,
                           0, kPresetMenuUserRows);
  const int j = deleteConfirmRow_ - firstUserPresetRow_;
  // Nothing is drawn when no row is armed, when the armed row has been scrolled out of view, or
  // when its name no longer exists.
  if (deleteConfirmRow_ < 0 || j < 0 || j >= v || deleteConfirmRow_ >= count) return;
  const Rect d = deleteConfirmButtonRect(j, 0), c = deleteConfirmButtonRect(j, 1);
  // The box is built around the two buttons with a margin of 4 at the sides and below. The 28
  // above them hold the question: 4 of margin, 22 of text and 2 of gap.
  const Rect box{d.x - 4, d.y - 28, c.right() - d.x + 8, c.bottom() - d.y + 32};
  chrome::menuBox(canvas, box, kMenuBack, kPillEdgeHot);
  std::string question = "Delete \u201C";
  question.append(userPresetNames_[std::size_t(deleteConfirmRow_)]).append("\u201D?");
  std::string storage;
  drawLabel(canvas, {box.x + 10, box.y + 4, box.width - 20, 22},
            chrome::fitted(question, editorFont_ ? &*editorFont_ : nullptr, kHeaderText.size,
                           box.width - 20, storage),
            kHeaderText.size, kText, 0, false);
  const std::array<std::pair<const Control*, Rect>, 2> buttons{
      {{&presetControls_.confirmDelete, d}, {&presetControls_.cancelDelete, c}}};
  for (const auto& [control, r] : buttons) {
    const bool hot = chrome::hot(context_, *control);
    if (hot) menuHotBackdrop(canvas, r);
    drawLabel(canvas, {r.x + 10, r.y, r.width - 20, r.height}, control->label, kHeaderText.size,
              hot ? kText : kDimText, 1, false);
  }
}

void Editor::paintHeaderMenu(Canvas& canvas) {
  EditorHeaderControls& h = headerControls_;
  const float x0 = kTitleX - 8, y0 = kHeaderMiddle + 27;
  const bool update = !availableUpdate_.empty();
  const bool camera = cameraStatus_.state != 0;
  // Without extras the menu ends 10 below the About row, whose bottom is at y0 + 281. The update
  // notice adds one row of 22; the camera adds a gap of 9, a row of 22 and 15 for its status line.
  const float height = 291.0f + (update ? 22.0f : 0.0f) + (camera ? 46.0f : 0.0f);
  chrome::menuBox(canvas, {x0, y0, 150, height}, withAlpha(kMenuBack, kPresetMenuFill),
                  withAlpha(kPillEdgeHot, kPresetMenuEdge));
  drawLabel(canvas, {x0 + 14, y0 + 4, 122, 22}, "Theme", kHeaderText.size, kDimText, 0, false);

  const int current = currentThemeIndex();
  for (int theme = 0; theme < kBuiltinThemeCount; ++theme) {
    // The place in the list comes from headerThemeSlot, while colours, name and control are looked
    // up by theme index. Don't use one for the other.
    const float y = y0 + 26 + 22 * static_cast<float>(headerThemeSlot(theme));
    const bool hot = std::size_t(theme) < h.themeRows.size() &&
                     chrome::hot(context_, h.themeRows[std::size_t(theme)]);
    if (hot) {
      menuHotBackdrop(canvas, {x0 + 4, y, 142, 22});
    } else if (theme == current) {
      canvas.fillRoundedRect({x0 + 4, y, 142, 22}, Paint(kButtonHot), allCorners(5));
    }
    const MenuThemeChip& colours = menuThemeChips()[std::size_t(theme)];
    const Rect chip{x0 + 14, y + 5, 22, 12};
    chrome::roundBox(canvas, chip, colours.card, 4, kPillEdge);
    canvas.fillRoundedRect(chip.inset(3), Paint::linear(90, {{colours.from, 0}, {colours.to, 1}}),
                           allCorners(2));
    drawLabel(canvas, {x0 + 44, y, 92, 22}, themeName(theme), kHeaderText.size,
              hot || theme == current ? kText : kDimText, 0, false);
  }

  // paintOversamplingPills repeats this 167 and the 22 in its own sum, so moving this row means
  // changing both.
  const Rect r{x0 + 4, y0 + 167, 142, 22};
  chrome::separator(canvas, {x0 + 10, r.y - 4.5f}, {x0 + 140, r.y - 4.5f});
  const bool hintsHot = chrome::hot(context_, h.showHints);
  if (hintsHot) menuHotBackdrop(canvas, r);
  drawLabel(canvas, {r.x + 10, r.y, r.width - 50, r.height}, "Show hints", kHeaderText.size,
            hintsHot ? kText : kDimText, 0, false);
  paintMenuToggle(canvas, r, hintsShown());

  chrome::separator(canvas, {x0 + 10, r.bottom() + 4.5f}, {x0 + 140, r.bottom() + 4.5f});
  drawLabel(canvas, {x0 + 14, r.bottom() + 9, 122, 24}, "Oversampling", kHeaderText.size,
            kDimText, 0, false);
  paintOversamplingPills(canvas);

  chrome::separator(canvas, {x0 + 10, r.bottom() + 65.5f}, {x0 + 140, r.bottom() + 65.5f});
  // This rectangle moves down as optional rows are added, so the camera's position depends on
  // whether the update notice was painted.
  Rect row{x0 + 4, r.bottom() + 70, 142, 22};
  const bool aboutHot = chrome::hot(context_, h.about);
  if (aboutHot) menuHotBackdrop(canvas, row);
  drawLabel(canvas, {row.x + 10, row.y, row.width - 20, row.height}, h.about.label,
            kHeaderText.size, aboutHot ? kText : kDimText, 0, false);
  if (update) {
    row.y += 22;
    const bool hot = chrome::hot(context_, h.updateAvailable);
    if (hot) menuHotBackdrop(canvas, row);
    drawLabel(canvas, {row.x + 10, row.y, row.width - 20, row.height}, h.updateAvailable.label,
              kHeaderText.size, hot ? kText : kPinkLight, 0, false);
  }
  if (camera) {
    row.y += 22 + 9;
    chrome::separator(canvas, {x0 + 10, row.y - 4.5f}, {x0 + 140, row.y - 4.5f});
    const bool hot = chrome::hot(context_, h.camera);
    if (hot) menuHotBackdrop(canvas, row);
    drawLabel(canvas, {row.x + 10, row.y, row.width - 50, row.height}, h.camera.label,
              kHeaderText.size, hot ? kText : kDimText, 0, false);
    // State 0 never gets here and state 1 draws the switch off. The others draw it on, including 4
    // to 6, where the line below tells why no values are shown.
    paintMenuToggle(canvas, row, cameraStatus_.state != 1);
    std::array<char, 64> buffer;
    drawLabel(canvas, {row.x + 10, row.y + 19, row.width - 20, 15},
              menuCameraLine(cameraStatus_, buffer), kSmallText.size,
              Color::mix(kDimText, kFaintText, 0.5f), 0, false);
  }
}

void Editor::paintOversamplingPills(Canvas& canvas) {
  const double value = values_[std::size_t(paramRow(formant::kIdOversampling))];
  // Rounding and clamping come before the cast, because converting NaN or an out-of-range double
  // to int is undefined. A value of 1 picks "2x", 7 would pick "4x", and a non-finite value picks
  // "Off".
  const int chosen = std::isfinite(value) ? int(std::clamp(std::round(value), 0.0, 2.0)) : 0;
  // Equals r.bottom() + 33 in paintHeaderMenu, right where the "Oversampling" label ends. The
  // pills start at that label's left edge and are 38 wide with gaps of 4.
  const float y = kHeaderMiddle + 27 + 167 + 22 + 33;
  for (int i = 0; i < 3; ++i) {
    const Rect r{kTitleX + 6 + 42.0f * float(i), y, 38, 22};
    const bool hot = std::size_t(i) < cardControls_.oversampling.size() &&
                     chrome::hot(context_, cardControls_.oversampling[std::size_t(i)]);
    Color text;
    if (i == chosen) {
      chrome::roundBox(canvas, r, withAlpha(kOversamplingOn, 0.16f), 5,
                       withAlpha(kOversamplingOn, 0.85f));
      text = kOversamplingLight;
    } else {
      chrome::roundBox(canvas, r, kPill, 5, hot ? kPillEdgeHot : kPillEdge);
      text = hot ? kText : kFaintText;
    }
    drawLabel(canvas, r, kMenuOversamplingTexts[std::size_t(i)], kSmallText.size, text, 1, false);
  }
}

void Editor::paintDialMenu(Canvas& canvas) {
  if (dialMenuRow_ < 0) return;
  const Rect m = dialMenuRect_;
  chrome::menuBox(canvas, m, kMenuBack, kPillEdgeHot);
  const Rect clip = m.inset(4);
  // Must be matched by the popClip after the loop, so don't return from inside the loop.
  canvas.pushClip(clip);
  const dorv::ui::Font* font = editorFont_ ? &*editorFont_ : nullptr;
  std::string storage;
  for (std::size_t i = 0; i < dialMenuRows_.size(); ++i) {
    const DialMenuRow& row = dialMenuRows_[i];
    const Rect& r = row.rect;
    // Rows wholly outside the clip are skipped and partly visible ones are cut by it. The
    // rectangles are used as they are, so they must already include the scroll position.
    if (r.bottom() <= clip.y || r.y >= clip.bottom()) continue;
    if (row.kind == DialMenuRow::kSeparator) {
      const float mid = r.y + r.height / 2;
      chrome::separator(canvas, {m.x + 10, mid}, {m.right() - 10, mid});
      continue;
    }
    const bool heading = row.kind == DialMenuRow::kTitle;
    // Each depth level indents by 12. If the menu has checks, every row but a heading moves 16
    // further, ticked or not, so labels line up. A ticked row at depth 1 has its text at r.x + 38
    // and its tick from r.x + 24 to r.x + 34.
    const float t = r.x + 10 + 12 * float(row.depth) + (dialMenuHasChecks_ && !heading ? 16 : 0);
    const float width = r.right() - 10 - t;
    if (heading) {
      drawLabel(canvas, {t, r.y + 3, width, r.height - 3},
                chrome::fitted(row.label, font, kSmallText.size, width, storage), kSmallText.size,
                kFaintText, 0, false);
      continue;
    }
    // A disabled row is never hot. Once the keys steer a row, the pointer no longer counts.
    const bool hot = row.enabled && (dialMenuKeyRow_ >= 0 ? dialMenuKeyRow_ == int(i)
                                                          : chrome::hot(context_, row.control));
    if (hot) menuHotBackdrop(canvas, r);
    const Color colour = !row.enabled ? kFaintText : hot ? kText : kDimText;
    if (row.checked) {
      const float c = r.y + r.height / 2;
      const std::array<Point, 3> mark{{{t - 14, c}, {t - 10.5f, c + 3.5f}, {t - 4, c - 4}}};
      canvas.drawPolyline(mark, 1.2f, Paint(colour), false);
    }
    drawLabel(canvas, {t, r.y, width, r.height},
              chrome::fitted(row.label, font, kHeaderText.size, width, storage), kHeaderText.size,
              colour, 0, false);
  }
  canvas.popClip();

  const float h = m.height - 8, content = dialMenuContentHeight_;
  // Beyond hiding a needless bar, this test keeps content - h above zero for the division below.
  if (content > h) {
    const float x = m.right() - 7;
    canvas.drawLine({x, m.y + 4}, {x, m.y + 4 + h}, 3, Paint(kPill), true);
    // The thumb takes the visible share of the track but never less than 12. With h 200 and
    // content 400 it is 100 long.
    const float length = std::max(h * h / content, 12.0f);
    // Scaling by h - length, not by h, makes the thumb end exactly at the track's end at full
    // scroll, even at its minimum length. With h 200, content 400 and a scroll of 100 it starts 50
    // down.
    const float start = m.y + 4 + (h - length) * dialMenuScroll_ / (content - h);
    canvas.drawLine({x, start + 1.5f}, {x, start + length - 1.5f}, 3, Paint(kPillEdgeHot), true);
  }
}

}  // namespace editor
