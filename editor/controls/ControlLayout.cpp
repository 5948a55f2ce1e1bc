// Where the controls sit for the editor's current mode: the header menu, the dial menu, a panel,
// the preset menu or the cards, then the text field. Later placements win the hit test, so each
// mode starts with its full-canvas catcher. Rebuilt from scratch on every call; allocates nothing
// once the UI context's lists have grown.
#include <algorithm>

#include "editor/controls/CanvasGeometry.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"

namespace editor {

using dorv::ui::Control;
using dorv::ui::Rect;

namespace {

constexpr Rect kLayoutWholeCanvas{0.0f, 0.0f, kCanvasWidth, kCanvasHeight};

// A 26 x 24 on/off switch in a card's top-right corner.
Rect layoutCardSwitchRect(const Rect& card) {
  return {card.right() - 34.0f, card.y + 7.0f, 26.0f, 24.0f};
}

}  // namespace

// Ends the field without using its text: mode 0 makes layoutTextField place nothing, and the focus
// is dropped with it. layoutControls calls this before beginLayout, so the same pass already
// leaves the field out.
void Editor::closeFieldForLayout() {
  dropClipboardRead();
  textFieldMode_ = 0;
  context_.focus(nullptr);
}

void Editor::layoutControls() {
  // Cleared first, so a request raised during the pass is still set afterwards.
  relayout_ = false;
  if (!presetMenuOpen_) {
    // -1 means no row; without the reset a menu opened again would still show the old
    // confirmation.
    deleteConfirmRow_ = -1;
    presetMenuKeyRow_ = -1;
    typeToFind_.clear();
    if (textFieldMode_ == 1) closeFieldForLayout();  // a rename lives only in the open menu
  }
  // The prompt and key fields live only in the ask panel, while the ask feature is there.
  if ((textFieldMode_ == 4 || textFieldMode_ == 5) &&
      (!panelOpen_ || !panelIsAsk_ || askStatus_.code == 0)) {
    closeFieldForLayout();
    fieldError_ = false;
  }

  context_.beginLayout(kCanvasWidth, kCanvasHeight, editorFont_ ? *editorFont_ : fallbackFont_);
  // One branch runs, so the controls of the modes below it are not placed and take no clicks, even
  // when their own flags are still set.
  if (headerMenuOpen_) {
    layoutHeaderMenu();
  } else if (dialMenuRow_ != -1) {
    layoutDialMenu();
  } else if (panelOpen_) {
    layoutPanel();
  } else {
    layoutPresetBar();
    if (presetMenuOpen_) {
      layoutPresetMenu();
    } else {
      layoutCards();
    }
  }
  layoutTextField();
  context_.endLayout();
}

void Editor::layoutHeaderMenu() {
  EditorHeaderControls& h = headerControls_;
  context_.place(h.closeThemeMenu, kLayoutWholeCanvas);
  context_.place(h.chooseTheme, nameButtonRect(titleFont_ ? &*titleFont_ : nullptr));
  for (int theme = 0; theme < static_cast<int>(h.themeRows.size()); ++theme) {
    context_.place(h.themeRows[static_cast<std::size_t>(theme)],
                   headerThemeSlotRect(headerThemeSlot(theme)));
  }
  context_.place(h.showHints, headerHintsRowRect());
  for (int j = 0; j < static_cast<int>(cardControls_.oversampling.size()); ++j) {
    context_.place(cardControls_.oversampling[static_cast<std::size_t>(j)],
                   oversamplingPillRect(j));
  }
  context_.place(h.about, headerAboutRowRect());
  // One flag decides both the update row and the camera row's place, so the two rows cannot land
  // on each other.
  const bool updateShown = !availableUpdate_.empty();
  if (updateShown) context_.place(h.updateAvailable, headerUpdateRowRect());
  if (cameraStatus_.state != 0) context_.place(h.camera, headerCameraRowRect(updateShown));
}

void Editor::layoutDialMenu() {
  context_.place(panelControls_.closeMenu, kLayoutWholeCanvas);
  const Rect inside = dialMenuRect_.inset(4.0f);
  for (DialMenuRow& row : dialMenuRows_) {
    // A row that cannot be selected gets no area of its own, so a click on it reaches closeMenu.
    if (!row.selectable()) continue;
    // Rows scrolled partly out take clicks on their visible part alone: with the inside ending at
    // y 296, a 22 px row at 290 keeps 6 px and one at 300 keeps none.
    const Rect shown = row.rect.intersect(inside);
    if (shown.height > 0.0f) context_.place(row.control, shown);
  }
}

void Editor::layoutPanel() {
  EditorPanelControls& p = panelControls_;
  // A click anywhere outside the panel's own controls closes it.
  context_.place(p.closePanel, kLayoutWholeCanvas);
  if (panelIsAsk_ && askStatus_.code != 0) {
    const bool noKey = askStatus_.code == 1;
    // Placed over closePanel, so a click on an empty part of the ask panel does not close it.
    context_.place(p.askBackdrop, kFormantCard);
    // The same condition moves Generate to the left and places the second button; if the two
    // differed, the buttons would overlap or Generate would stand off centre.
    context_.place(p.generate, generateButtonRect(noKey || keyView_));
    if (noKey || keyView_) {
      const char* label = noKey ? "Get a key" : "Forget key";
      if (p.getKey.label != label) p.getKey.label = label;
      context_.place(p.getKey, keyLinkButtonRect());
    }
    if (!noKey) context_.place(p.apiKey, keyButtonRect());
    if (!noKey && !keyView_) {
      for (int chip = 0; chip < static_cast<int>(p.examples.size()); ++chip) {
        const Rect rect = exampleChipRect(chip);
        if (rect.width > 0.0f) context_.place(p.examples[static_cast<std::size_t>(chip)], rect);
      }
    }
  }
  // Placed after the ask panel's backdrop, which covers the same corner and would otherwise take
  // the click.
  context_.place(p.closeCross, askCloseCrossRect());
}

void Editor::layoutPresetBar() {
  EditorPresetControls& c = presetControls_;
  // The catcher goes in here and not in layoutPresetMenu, because the bar's buttons must come
  // after it to stay clickable while the menu is open.
  if (presetMenuOpen_) context_.place(c.closePresetMenu, kLayoutWholeCanvas);
  context_.place(c.choosePreset, {293.0f, 18.0f, 120.0f, 24.0f});
  context_.place(c.previousPreset, {265.0f, 18.0f, 24.0f, 24.0f});
  context_.place(c.nextPreset, {417.0f, 18.0f, 24.0f, 24.0f});
  context_.place(c.loadPreset, {231.0f, 17.0f, 26.0f, 26.0f});
  // The right edge, 449 + 26 = 475, is the number undoRedoRect and askButtonRect centre from;
  // change them together.
  context_.place(c.savePreset, {449.0f, 17.0f, 26.0f, 26.0f});
  if (presetMenuOpen_) return;
  const float labelLeft = bypassLabelLeft(editorFont_ ? &*editorFont_ : nullptr);
  const bool askShown = askStatus_.code != 0;
  if (askShown) context_.place(panelControls_.promptToPreset, askButtonRect(labelLeft));
  context_.place(headerControls_.undo, undoRedoRect(0, askShown, labelLeft));
  context_.place(headerControls_.redo, undoRedoRect(1, askShown, labelLeft));
}

void Editor::layoutPresetMenu() {
  EditorPresetControls& c = presetControls_;
  const int count = static_cast<int>(c.userRows.size());
  // With 20 presets, a first row of 0 shows 16 and a first row of 10 shows 10; a first row past
  // the end gives 0 instead of a negative count.
  const int shown = std::clamp(count - firstUserPresetRow_, 0, kPresetMenuUserRows);
  const bool scrollBar = shown < count;
  for (int i = 0; i < static_cast<int>(c.factoryRows.size()); ++i) {
    context_.place(c.factoryRows[static_cast<std::size_t>(i)], presetRowRect(i, shown));
  }
  for (int j = 0; j < shown; ++j) {
    // The controls are found by preset index, their places by visible line; the two buttons come
    // after the row because they lie on it.
    const std::size_t user = static_cast<std::size_t>(firstUserPresetRow_ + j);
    context_.place(c.userRows[user], presetUserRowRect(j));
    context_.place(c.renameButtons[user], presetRowButtonRect(j, 0, scrollBar));
    context_.place(c.deleteButtons[user], presetRowButtonRect(j, 1, scrollBar));
  }
  context_.place(c.saveAs, saveAsRect(shown > 0));
  context_.place(c.importPreset, importRect(shown > 0));
  const int confirm = deleteConfirmRow_ - firstUserPresetRow_;
  if (deleteConfirmRow_ >= 0 && confirm >= 0 && confirm < shown) {
    context_.place(c.confirmDelete, deleteConfirmButtonRect(confirm, 0));
    context_.place(c.cancelDelete, deleteConfirmButtonRect(confirm, 1));
  }
}

void Editor::layoutCards() {
  EditorCardControls& c = cardControls_;
  const bool formantShown = !(panelFade_ > 0.0f);  // a fading panel still covers the Formant card
  context_.place(headerControls_.chooseTheme, nameButtonRect(titleFont_ ? &*titleFont_ : nullptr));

  // Repeat's strip: five rate pills, then Triplet and Reverse at its right end.
  const float pillY = kRepeatStrip.bottom() + kRatePillTop;
  // What the two options, the gaps round them and the four gaps between rates leave of the strip
  // is shared by five. A 300 px strip with 50 px options and gaps of 4 and 10 px gives 34 px, so
  // the last rate ends at 186 and Triplet starts at 196.
  const float rateWidth = (kRepeatStrip.width - 2.0f * kRepeatOptionWidth - kRatePillGap -
                           kRepeatOptionsGap - 4.0f * kRatePillGap) /
                          5.0f;
  for (std::size_t j = 0; j < c.ratePills.size(); ++j) {
    context_.place(c.ratePills[j],
                   {kRepeatStrip.x + (rateWidth + kRatePillGap) * static_cast<float>(j), pillY,
                    rateWidth, kPillHeight});
  }
  // 88 px is three 26 px buttons set 31 px apart, so the row is centred for three modes.
  for (std::size_t k = 0; k < c.filterModes.size(); ++k) {
    context_.place(c.filterModes[k], {kFilterCard.x + (kFilterCard.width - 88.0f) / 2.0f +
                                          31.0f * static_cast<float>(k),
                                      kFilterCard.y + kFilterModesTop, 26.0f, kPillHeight});
  }
  context_.place(c.filterBite, {kFilterCard.x + 68.0f, kFilterCard.y + 170.0f, 14.0f, 14.0f});
  // Between the Output card's two small knobs.
  context_.place(c.sub, {kOutputCard.x + 68.0f, kOutputCard.y + 174.0f, 14.0f, 14.0f});
  context_.place(c.repeat, {kRepeatCard.right() - 34.0f, kRepeatCard.y + 7.0f, 26.0f, 24.0f});
  context_.place(c.repeatTriplet, {kRepeatStrip.right() - 2.0f * kRepeatOptionWidth - kRatePillGap,
                                   pillY, kRepeatOptionWidth, kPillHeight});
  context_.place(c.repeatReverse, {kRepeatStrip.right() - kRepeatOptionWidth, pillY,
                                   kRepeatOptionWidth, kPillHeight});
  // These header buttons are counted back from the card's right edge and end 6 px before the
  // repeat switch; widening one means moving those to its left.
  context_.place(c.pitchModes[0],
                 {kRepeatCard.right() - 129.0f, kRepeatCard.y + 9.0f, 36.0f, 20.0f});
  context_.place(c.pitchModes[1],
                 {kRepeatCard.right() - 88.0f, kRepeatCard.y + 9.0f, 48.0f, 20.0f});
  context_.place(c.randomizeRepeat,
                 {kRepeatCard.right() - 159.0f, kRepeatCard.y + 9.0f, 20.0f, 20.0f});
  context_.place(c.repeatSections, kRepeatStrip);
  context_.place(c.vowelSteps, kStepsLane);
  context_.place(c.vowelStepOctaves, kOctaveLane);
  context_.place(c.vowelGlide,
                 {kStepsCard.right() - 108.0f - kBarThumbRadius - 1.5f,
                  kStepsCard.y + kCardHeader - 10.0f, 2.0f * kBarThumbRadius + 63.0f, 20.0f});
  context_.place(c.vowelStepsBypass, layoutCardSwitchRect(kStepsCard));
  context_.place(c.filterBypass, layoutCardSwitchRect(kFilterCard));
  if (formantShown) context_.place(c.formantBypass, layoutCardSwitchRect(kFormantCard));
  context_.place(c.bypass, bypassButtonRect());
  context_.place(c.limiter, {kOutputCard.right() - 72.0f, kOutputCard.y + 7.0f, 64.0f, 24.0f});

  // The meters: gain reduction from its scale to its label, the output pair round its meters.
  const float scaleTop = kMeters.scaleTop - 7.0f;
  context_.place(c.gainReduction, {kMeters.x5 - 8.0f, scaleTop, kMeters.width + 16.0f,
                                   kMeters.labelY + 8.0f - scaleTop});
  context_.place(c.outputLevel,
                 {kMeters.x3 - 4.0f, kMeters.top - 6.0f,
                  kMeters.x4 + kMeters.width + 4.0f - (kMeters.x3 - 4.0f), kMeterHeight + 12.0f});

  // The Modulation card's tiles: the LFO's rate steps and knob, the envelope's release knob, and
  // each tile's 20 px cable socket round its anchor.
  const float stepY = kLfoTile.y + 132.0f;
  context_.place(c.slowerLfo, {kLfoTile.x + 8.0f, stepY, 20.0f, 22.0f});
  context_.place(c.fasterLfo, {kLfoTile.right() - 28.0f, stepY, 20.0f, 22.0f});
  // The rate area meets the two step buttons exactly, 28 px in from each side of the tile, so no
  // click falls between them.
  context_.place(c.lfoRate, {kLfoTile.x + 28.0f, stepY, kLfoTile.width - 56.0f, 22.0f});
  context_.place(c.envRelease,
                 {kEnvTile.x + 8.0f, kEnvTile.y + 132.0f, kEnvTile.width - 16.0f, 22.0f});
  context_.place(c.lfoTile, {kLfoTile.right() - 24.0f, kLfoTile.y + 8.0f, 20.0f, 20.0f});
  context_.place(c.envTile, {kEnvTile.right() - 24.0f, kEnvTile.y + 8.0f, 20.0f, 20.0f});

  // The dials but the peaks, which are dragged on the display.
  const auto formantDial = [](int dial) { return dial >= 3 && dial <= 10; };
  for (int dial = 0; dial < kDialCount; ++dial) {
    if ((dial >= 5 && dial <= 7) || (!formantShown && formantDial(dial))) continue;
    // Later lines win: dial 4 takes the ring's box in place of its own rectangle, and a dial with
    // a knobPlace takes its knob's.
    Rect rect = dialRect(dial);
    if (dial == 4) rect = kRingBox;
    if (knobPlace(dial)) rect = knobRect(dial);
    context_.place(c.dials[static_cast<std::size_t>(dial)], rect);
  }
  context_.place(c.mix, mixKnobRect());
  if (!robotDisplay()) context_.place(c.formantPeaks, kDisplay);

  // A depth pill shows while its depth is not 0 or while it is being edited.
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    if ((dial >= 5 && dial <= 7) || (!formantShown && formantDial(dial))) continue;
    const std::size_t i = static_cast<std::size_t>(dial);
    const int rows[2] = {lfoDepthRow(dial), envDepthRow(dial)};
    Control* pills[2] = {&c.lfoDepthPills[i], &c.envDepthPills[i]};
    for (int line = 0; line < 2; ++line) {
      const int row = rows[line];
      // Without the gestureRow_ test, the pill would vanish from under the pointer when a drag
      // passes through 0. Pills come after the dials, so they win where the two overlap.
      if (values_[static_cast<std::size_t>(row)] != 0.0 || row == gestureRow_) {
        context_.place(*pills[line], depthPillRect(dial, line));
      }
    }
  }
}

void Editor::layoutTextField() {
  if (textFieldMode_ == 0) return;
  EditorPanelControls& p = panelControls_;
  if (textFieldMode_ == 4) {
    // The prompt ends where its clear button starts.
    const Rect clear = askClearButtonRect();
    context_.place(p.clear, clear);
    // The width is worked out afresh from the left edge, so repeated layouts do not shrink the
    // field: starting at 124 with the button at 451, it is 327 px wide each time.
    textFieldRect_.width = clear.x - textFieldRect_.x;
  }
  context_.place(p.textField, textFieldRect_);
}

}  // namespace editor
