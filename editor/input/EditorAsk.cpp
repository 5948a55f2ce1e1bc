// The ask panel's logic: opening on the prompt or the key field, following the ask status, the
// example chips and the waiting texts' order, and the panel's buttons.
#include <algorithm>
#include <array>
#include <numeric>

#include "ask/ApiKey.h"
#include "editor/input/AskExamples.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"
#include "editor/theme/ThemeLayout.h"

namespace editor {

namespace {

// Ask status codes.
constexpr int kPanelAskUnavailable = 0, kPanelAskNoKey = 1, kPanelAskBusy = 3;

// A key found on the clipboard is offered only up to this size.
constexpr std::size_t kPanelClipboardKeyBytes = 1024;
// Tries at a row of four chips that fit before the last, which takes what fits.
constexpr int kPanelChipTries = 100;

}  // namespace

void Editor::openAskPanel() {
  endGesture();
  syncAskState(true);
  if (askStatus_.code == kPanelAskUnavailable) return;
  shuffleExamples();
  headerMenuOpen_ = false;
  presetMenuOpen_ = false;
  panelOpen_ = true;
  panelIsAsk_ = true;
  keyView_ = false;
  needsRedraw_ = true;
  relayout_ = true;
  if (askStatus_.code == kPanelAskNoKey) {
    openTextField(kFieldApiKey, askKeyRect(), {});
    readClipboard([this](const std::string& clipboard) { onKeyFromClipboard(clipboard); });
  } else {
    openTextField(kFieldPrompt, askKeyRect(), keptPrompt_);
  }
}

void Editor::onKeyFromClipboard(const std::string& clipboard) {
  std::string key;
  for (const char c : clipboard) {
    if (static_cast<unsigned char>(c) > 32 && c != 127) key += c;
  }
  if (key.size() <= kPanelClipboardKeyBytes && plugin::looksLikeApiKey(key)) {
    openTextField(kFieldApiKey, askKeyRect(), key);
  }
}

void Editor::syncAskState(bool queryKey) {
  plugin::AskStatus status = controller_.askStatus(queryKey);
  if (status.code == askStatus_.code && status.text == askStatus_.text) return;
  const int old = askStatus_.code;
  askStatus_ = std::move(status);
  if (askStatus_.code == kPanelAskBusy && old != kPanelAskBusy) {
    // A line has just started: a fresh order of the waiting texts.
    std::iota(waitingOrder_.begin(), waitingOrder_.end(), 0);
    std::shuffle(waitingOrder_.begin(), waitingOrder_.end(), exampleGenerator_);
    waitingPhase_ = 0;
    waitingStart_ = kUnsetTime;
    answerDismissed_ = false;
  }
  if ((old == kPanelAskUnavailable) != (askStatus_.code == kPanelAskUnavailable)) relayout_ = true;
  needsRedraw_ = true;
  if (panelOpen_ && panelIsAsk_ && textFieldMode_ == kFieldPrompt &&
      askStatus_.code == kPanelAskNoKey) {
    // The key is gone: keep the prompt and ask for a key.
    keptPrompt_ = textField().text;
    openTextField(kFieldApiKey, askKeyRect(), {});
  }
}

void Editor::shuffleExamples() {
  const float room = kFormantCard.width - 48.0f;
  std::array<int, kAskExamples.size()> order{};
  std::iota(order.begin(), order.end(), 0);
  // Measured once, tried up to 100 times.
  std::array<float, kAskExamples.size()> widths{};
  for (const int example : order) {
    widths[static_cast<std::size_t>(example)] = exampleChipWidth(example);
  }
  std::array<int, kExampleChipCount> chips{-1, -1, -1, -1};
  for (int attempt = 1; attempt <= kPanelChipTries; ++attempt) {
    std::shuffle(order.begin(), order.end(), exampleGenerator_);
    chips.fill(-1);
    std::size_t taken = 0;
    float total = 0.0f;
    bool abandoned = false;
    for (const int example : order) {
      const float width =
          widths[static_cast<std::size_t>(example)] + (taken > 0 ? kExampleChipGap : 0.0f);
      if (total + width <= room) {
        chips[taken++] = example;
        total += width;
        if (taken == chips.size()) break;
      } else if (attempt < kPanelChipTries) {
        abandoned = true;
        break;
      }
    }
    if (!abandoned) break;
  }
  exampleRows_ = chips;
  for (std::size_t chip = 0; chip < chips.size(); ++chip) {
    const int example = chips[chip];
    panelControls_.examples[chip].label =
        example >= 0 ? kAskExamples[static_cast<std::size_t>(example)] : "";
  }
}

void Editor::onApiKey() {
  if (askStatus_.code == kPanelAskNoKey || askStatus_.code == kPanelAskBusy) return;
  if (keyView_) {
    keyView_ = false;
    openTextField(kFieldPrompt, askKeyRect(), keptPrompt_);
  } else {
    if (textFieldMode_ == kFieldPrompt) keptPrompt_ = textField().text;
    keyView_ = true;
    openTextField(kFieldApiKey, askKeyRect(), {});
  }
}

void Editor::onGetKey() {
  if (askStatus_.code == kPanelAskBusy) return;
  if (askStatus_.code == kPanelAskNoKey) {
    controller_.openUrl(plugin::kApiKeyPageUrl);
    return;
  }
  // "Forget key" in the key view.
  if (!keyView_ || !controller_.setApiKey({})) return;
  keyView_ = false;
  syncAskState(false);
  openTextField(kFieldApiKey, askKeyRect(), {});
}

void Editor::onExamplePrompt(int chip) {
  if (textFieldMode_ != kFieldPrompt || chip < 0 || chip >= static_cast<int>(exampleRows_.size())) {
    return;
  }
  const int example = exampleRows_[static_cast<std::size_t>(chip)];
  context_.focus(&textField());
  textField().anchor = 0;
  textField().caret = static_cast<std::uint32_t>(textField().text.size());
  // Typing over the whole text replaces it; an empty chip types nothing, which clears it.
  text(example >= 0 ? kAskExamples[static_cast<std::size_t>(example)] : "");
}

void Editor::onClearPrompt() {
  if (textFieldMode_ != kFieldPrompt || textField().text.empty()) return;
  context_.focus(&textField());
  textField().anchor = 0;
  textField().caret = static_cast<std::uint32_t>(textField().text.size());
  text({});
}

}  // namespace editor
