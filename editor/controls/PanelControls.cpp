// The panels' controls with their actions: the ask button and the ask panel's buttons, example
// chips and backdrop, the two panel Close controls, the dial menu's catcher, and the header
// menu's "Update available".
#include <array>
#include <cmath>
#include <string>

#include "dorv/ui/text/CanvasText.h"
#include "editor/input/AskExamples.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"

namespace editor {

using dorv::ui::Control;
using dorv::ui::Rect;

void Editor::makePanelControls() {
  EditorPanelControls& c = panelControls_;
  c.promptToPreset.action = [this] { onPromptToPreset(); };
  c.generate.action = [this] { onGenerate(); };
  c.apiKey.action = [this] { onApiKey(); };
  c.clear.action = [this] { onClearPrompt(); };
  c.getKey.action = [this] { onGetKey(); };
  c.examples.reserve(kExampleChipCount);  // the context points at them
  for (int chip = 0; chip < kExampleChipCount; ++chip) {
    c.examples.emplace_back(Control::kButton, "");
    c.examples.back().action = [this, chip] { onExamplePrompt(chip); };
  }
  c.closeMenu.action = [this] { onCloseDialMenu(); };
  c.closePanel.action = [this] { onClosePanel(); };
  c.closeCross.action = c.closePanel.action;
}

void Editor::onPromptToPreset() { openAskPanel(); }

void Editor::onClosePanel() { closePanels(); }

void Editor::onGenerate() {
  if (askStatus_.code == 3) {  // asking: stop it
    controller_.cancelAsk();
    syncAskState(false);
  } else if (textFieldMode_ == 4 || textFieldMode_ == 5) {
    closeTextField(true);
  }
}

void Editor::onCloseDialMenu() { closeDialMenu(); }

void Editor::onUpdateAvailable() {
#ifdef PLIMB_UPDATE_HOST
  controller_.openUrl(std::string("https://") + PLIMB_UPDATE_HOST + "/");
#endif
  headerMenuOpen_ = false;
  needsRedraw_ = true;
  relayout_ = true;
}

float Editor::exampleChipWidth(int example) const {
  if (!editorFont_) return 80.0f;
  // An index outside the examples counts as the empty text.
  const bool known = example >= 0 && example < static_cast<int>(kAskExamples.size());
  const char* text = known ? kAskExamples[static_cast<std::size_t>(example)] : "";
  return std::ceil(dorv::ui::measureTextAtSize(text, *editorFont_, kSmallText.size) + 20.0f);
}

Rect Editor::exampleChipRect(int chip) const {
  // The chips taken in order while they fit in one line of the panel, 48 px narrower than it.
  std::array<float, kExampleChipCount> widths{};
  int taken = 0;
  float total = 0.0f;
  for (int i = 0; i < kExampleChipCount; ++i) {
    const int example = exampleRows_[static_cast<std::size_t>(i)];
    if (example == -1) break;
    const float width = exampleChipWidth(example);
    const float next = total + (i > 0 ? kExampleChipGap : 0.0f) + width;
    if (next > kFormantCard.width - 48.0f) break;
    widths[static_cast<std::size_t>(i)] = width;
    total = next;
    taken = i + 1;
  }
  if (chip < 0 || chip >= taken) return {};
  float x = std::round((kFormantCard.width - total) / 2.0f + kFormantCard.x);
  for (int i = 0; i < chip; ++i) x += widths[static_cast<std::size_t>(i)] + kExampleChipGap;
  return {x, exampleChipsTop(), widths[static_cast<std::size_t>(chip)], 22.0f};
}

}  // namespace editor
