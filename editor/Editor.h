// The editor of one open plug-in window: the controls and their layout, the local copy of the 74
// parameter values, menus, panels, the text field, pointer and keyboard gestures, animations,
// painting onto the Dorv canvas and the per-frame data of the 3D and effects scene.
//
// Contracts:
// - Main thread only. Made with new by the GUI's create handler on the plug-in's
//   EditorController, deleted by the GUI's destroy or the plug-in's destruction; never copied.
// - It reaches the plug-in only through the controller and never calls the window: the window,
//   the tick and the scene call it.
// - Every value change goes through setParameter and the gesture pair beginGesture/endGesture.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dorv/ui/Context.h"
#include "dorv/ui/Font.h"
#include "dorv/ui/Rect.h"
#include "editor/DialMenuRow.h"
#include "editor/EditorControls.h"
#include "engine/ParamTable.h"
#include "plugin/EditorController.h"

namespace dorv::ui {
class Canvas;
}

namespace editor {

// Steady-clock nanoseconds; the most negative value means unset.
inline constexpr std::int64_t kUnsetTime = std::numeric_limits<std::int64_t>::min();

// min + (max - min) x position of the row, rounded when the row is stepped.
double positionToValue(int row, double position);

// The single text field's mode.
enum TextFieldMode : int {
  kFieldClosed = 0,
  kFieldRename = 1,  // a user preset's new name
  kFieldValue = 2,   // a typed parameter value
  kFieldPrompt = 4,  // the ask prompt
  kFieldApiKey = 5,  // the API key
};

// Whether a row's value can be typed: not the vowel and its step patterns.
bool canTypeValue(int row);

class Editor {
public:
  // A control with the parameter row it edits; the display's menu has no control and row 74.
  struct Dial {
    dorv::ui::Control* control = nullptr;
    int row = -1;
  };

  explicit Editor(EditorController& controller);
  // Ends a gesture that is still open and stops the camera when it is on; nothing else is sent.
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // What the scene can show. Each stores a differing value and asks for a redraw; an equal one
  // changes nothing. A model that becomes ready after the pipelines were seen compiling restarts
  // the models' reveal.
  void setEffectsReady(bool ready);
  void setModelsPending(bool pending);
  void setMouthModelReady(bool ready);
  void setKnobModelReady(bool ready);
  void setNameModelReady(bool ready);
  // The layout inspector overlay; always asks for a redraw.
  void setLayoutInspector(bool on);
  // Device pixels per editor pixel; ignored unless finite and above 0.
  void setPixelRatio(float ratio);
  // The window's logical size; ignored unless both are finite and above 0.
  void setViewSize(float width, float height);

  // The header menu's theme row: makes built-in theme `index` current (0..5; anything else means
  // Nebula) unless it already is, and stores its name through the controller in every case.
  void setTheme(int index);
  // Follows the theme file named by PLIMB_THEME and the overlay beside it: re-reads both when
  // their write times changed, at most every 250 ms. now: steady-clock nanoseconds.
  void reloadThemeFiles(std::int64_t now);

  // Edit gestures: begin ends any open one first; end sends endEdit for an open one.
  void beginGesture(int row);
  void endGesture();
  // Clamps (a NaN is ignored: nothing is sent) and, for a stepped row, rounds the value; inside
  // this row's gesture sends only a change, otherwise ends another row's gesture and sends a
  // one-shot begin, perform and end. Then stores it in the local copy.
  void setParameter(int row, double value);
  // Bit i (dial 0..16) when the LFO depth of its modulation target is not 0, bit 17 + i for the
  // envelope depth.
  std::uint64_t modulatedDialsMask() const;

  // Re-reads the plug-in: the values (and the modulation mask with them).
  void syncFromController();
  // Places the controls for the current mode.
  void layoutControls();
  // The periodic update; returns whether a redraw is wanted.
  bool tick(std::int64_t now);
  // Paints the whole editor into the canvas of that logical size.
  void paint(dorv::ui::Canvas& canvas, float width, float height);

  // Loads the user preset of that name for the file link, after cancelling a drag, closing a
  // rename or value field uncommitted and closing the menus; true when it loaded.
  bool loadUserPreset(const std::string& name);

  // The keyboard (EditorKeyboard.cpp). A key from the window: code 1 Tab, 2 Enter, 4 Escape,
  // 5..8 Left, Right, Up, Down, 9 Home, 10 End, 11 Backspace, 12 Delete, and with Ctrl (not Alt)
  // 13 for A and 17..41 for B..Z; modifiers 1 Shift, 2 Ctrl, 4 Alt. True when taken; the window
  // passes the others on to the host.
  bool key(int code, bool down, int modifiers);
  // Typed UTF-8 text; true when taken (the open field, or the preset menu's type-to-find).
  bool text(const std::string& utf8);
  // Whether the editor takes this one character (asked before the window swallows a key).
  bool wantsText(const std::string& character) const;
  bool isEditingText() const { return textFieldMode_ != kFieldClosed; }
  // The window lost the keyboard: a rename or value field commits.
  void focusLost();
  // The host context menu's "Type Value…" for the right-clicked dial; false when the row cannot
  // be typed or is not the right-clicked one.
  bool openTypeValue(int row);

  // The preset menu's and the ask panel's operations (PresetControls.cpp, PanelControls.cpp).
  // Re-reads the user preset names, makes their rows anew, scrolls the current one into the 16
  // shown rows and lays the controls out.
  void readUserPresets();
  // The save dialog with a suggested name: the preset's name, else the matched factory preset's,
  // else "New Preset".
  void saveAs();
  // The preset menu's keyboard row k: the factory rows, the user rows, "Save As", then "Import";
  // null for k < 0.
  dorv::ui::Control* presetMenuControl(int keyRow);
  // Example chip i (0..3) of the ask panel: the chips that fit in one line, centred; empty when
  // chip i is empty or does not fit. The width of an example's chip (80 without the editor font).
  dorv::ui::Rect exampleChipRect(int chip) const;
  float exampleChipWidth(int example) const;

private:
  friend class EditorProbe;

  // A labelled box the layout inspector shows.
  struct InspectorRecord {
    dorv::ui::Rect rect;
    std::string text;
  };

  void setModelReady(bool& model, bool ready);

  // The cards' controls and their actions (EditorControls.cpp).
  void makeCardControls();
  void makeKnob(dorv::ui::Control& knob, int row);
  void makeDepthPill(dorv::ui::Control& pill, int depthRow);
  void makeTile(dorv::ui::Control& tile, int source);
  void onBypass();
  void onToggleRow(int row);
  void onChoiceRow(int row, int choice);
  void onKnobPress(int row);
  void onKnobValue(const dorv::ui::Control& knob, int row);
  void onDepthPress(dorv::ui::Control& pill, int depthRow, dorv::ui::Point point);
  void onDepthValue(const dorv::ui::Control& pill, int depthRow);
  void onModSourceDrag(int source, dorv::ui::Point point, bool pressed);
  void onArcDialDrag(dorv::ui::Point point, bool pressed);
  void onSliderDrag(int dial, dorv::ui::Point point, bool pressed);
  void onLfoStep(int direction);
  void onRandomizeRepeat();
  void makeHeaderControls();
  void onChooseTheme();
  void onCloseThemeMenu();
  void onThemeRow(int index);
  void onShowHints();
  void onAbout();
  void onCamera();
  void onUndoRedo(bool redo);
  void onRandomize();
  // The preset, panel and ask controls (PresetControls.cpp, PanelControls.cpp).
  void makePresetControls();
  void makeUserPresetControls();
  void onChoosePreset();
  void onClosePresetMenu();
  void onStepPreset(int direction);
  void onLoadPreset();
  void onSavePreset();
  void onSaveAs();
  void onImport();
  void onExport();
  void onFactoryPresetRow(int index);
  void onDeletePreset();
  void onCancelDelete();
  void onUserPresetRow(int index);
  void onRenamePreset(int index);
  void onDeletePresetAsk(int index);
  void closePresetMenu();
  void makePanelControls();
  void onPromptToPreset();
  void onClosePanel();
  void onGenerate();
  void onCloseDialMenu();
  void onUpdateAvailable();
  // The layout of each mode (ControlLayout.cpp).
  void layoutHeaderMenu();
  void layoutDialMenu();
  void layoutPanel();
  void layoutPresetBar();
  void layoutPresetMenu();
  void layoutCards();
  void layoutTextField();
  void closeFieldForLayout();
  // The control-specific drags and the tile's cable: not built yet, they do nothing.
  void dragVowelRing(dorv::ui::Point point, bool pressed);
  void dragDial(int dial, dorv::ui::Point point, bool pressed);
  void dragFormantPeak(dorv::ui::Point point, bool pressed);
  void dragRepeatPattern(dorv::ui::Point point, bool pressed);
  void dragVowelSteps(dorv::ui::Point point, bool pressed);
  void dragStepOctave(dorv::ui::Point point, bool pressed);
  void onOutputLevelDrag(dorv::ui::Point point, bool pressed);
  void onGlideDrag(dorv::ui::Point point, bool pressed);
  void startCable();
  void buildCable();

  // Keyboard and text field (EditorKeyboard.cpp).
  dorv::ui::Control& textField() { return panelControls_.textField; }
  void openTextField(int mode, dorv::ui::Rect rect, const std::string& text);
  void openValueField(Dial target, dorv::ui::Point point);
  void openRenameField(int userPreset);
  // Commits by mode when asked (a refused commit keeps the field open with its error flag).
  void closeTextField(bool commit);
  void closeField();
  void closePanels();
  bool fieldKey(int code, bool down, int modifiers);
  void copyText(bool cut);
  void paste();
  // The callback gets the clipboard's text only while this read is still pending and the field
  // is as it was when the read began.
  void readClipboard(EditorController::TextCallback callback);
  void dropClipboardRead();
  void restartCaretBlink();
  bool presetMenuKey(int code);
  bool typeToFind(const std::string& text);
  int currentPresetRow() const;
  void highlightPresetRow(int row);

  // Menus and preset stepping (EditorMenus.cpp).
  void openDialMenu(Dial dial, dorv::ui::Point anchor, int windowX, int windowY,
                    const std::vector<EditorController::HostMenuItem>& hostItems);
  void activateMenuRow(int index);
  bool dialMenuKey(int code);
  void setDialMenuScroll(float offset);
  void closeDialMenu();
  void stepPreset(int direction);
  // A user preset's load from the menu's rows, the keys or the arrows: ends the gesture, closes
  // the preset menu, loads and syncs.
  bool loadUserRow(const std::string& name);
  // Camera picture wish: not built yet, does nothing.
  void updateCamera();

  // Ask panel (EditorAsk.cpp).
  void openAskPanel();
  void syncAskState(bool queryKey);
  void shuffleExamples();
  void onKeyFromClipboard(const std::string& clipboard);
  void onApiKey();
  void onGetKey();
  void onExamplePrompt(int chip);
  void onClearPrompt();

  // Link and resources.
  EditorController& controller_;
  std::optional<dorv::ui::Font> editorFont_, titleFont_, logoFont_;
  dorv::ui::Font fallbackFont_;  // unloaded: the UI context's font while editorFont_ is empty
  // Before the context, which points at placed controls.
  EditorHeaderControls headerControls_;
  EditorCardControls cardControls_;
  EditorPresetControls presetControls_;
  EditorPanelControls panelControls_;
  dorv::ui::Context context_;
  bool needsRedraw_ = true;
  bool relayout_ = false;
  std::uint64_t drawnRevision_ = 0;
  bool layoutInspector_ = false;
  bool inspectorSuspended_ = false;
  std::vector<InspectorRecord> inspectorRecords_;

  // The sound and the preset.
  std::array<double, formant::kParamCount> values_{};
  std::uint64_t modulationMask_ = 0;
  int matchedFactoryPreset_ = -1;
  int chosenFactoryPreset_ = -1;
  std::string currentUserPreset_, loadedPresetName_;
  std::vector<std::string> userPresetNames_;  // in the controller's order
  bool modified_ = false;
  bool presetFileIsCurrent_ = false, canUndo_ = false, canRedo_ = false;
  std::string availableUpdate_;
  plugin::CameraStatus cameraStatus_;
  bool presetMenuOpen_ = false;
  int firstUserPresetRow_ = 0;
  int presetMenuKeyRow_ = -1;
  std::string typeToFind_;
  std::int64_t typeToFindTime_ = kUnsetTime;
  float presetWheelRemainder_ = 0;
  int deleteConfirmRow_ = -1;

  // Menus and panels. The dial menu: its row (74 the display, -1 closed), the dial, the click
  // point and the click's window point (device pixels, -1 unknown), its rectangle and rows.
  int dialMenuRow_ = -1;
  Dial dialMenuDial_;
  dorv::ui::Point dialMenuAnchor_;
  int dialMenuWindowX_ = -1, dialMenuWindowY_ = -1;
  dorv::ui::Rect dialMenuRect_;
  std::vector<DialMenuRow> dialMenuRows_;
  int dialMenuHoveredRow_ = -1, dialMenuKeyRow_ = -1;
  float dialMenuScroll_ = 0, dialMenuContentHeight_ = 0;
  bool dialMenuHasChecks_ = false;
  Dial rightClickDial_;  // the last right-clicked dial and where
  dorv::ui::Point rightClickPoint_;
  bool headerMenuOpen_ = false;
  int seenThemeGeneration_ = 0, seenHintsGeneration_ = 0, seenDisplayGeneration_ = 0;
  bool panelOpen_ = false, panelIsAsk_ = false, keyView_ = false;
  float panelFade_ = 0;
  std::array<float, 5> cardHoverFades_{};
  bool cameraOn_ = false;
  plugin::CameraFrame cameraPicture_;
  int cameraGeneration_ = 0;

  // Ask panel.
  plugin::AskStatus askStatus_;
  std::array<int, 4> exampleRows_{-1, -1, -1, -1};
  std::mt19937 exampleGenerator_;
  std::array<int, 10> waitingOrder_{};
  int waitingPhase_ = 0;
  std::int64_t waitingStart_ = kUnsetTime;
  bool answerDismissed_ = true;
  std::string keptPrompt_;

  // Text field.
  int textFieldMode_ = kFieldClosed;
  dorv::ui::Rect textFieldRect_;
  std::string renameSource_;
  int valueFieldRow_ = -1;
  dorv::ui::Control* valueFieldControl_ = nullptr;
  std::shared_ptr<int> pendingClipboardRead_;  // the pending read; its answer counts only while set
  bool fieldError_ = false, fieldEdited_ = false;
  std::int64_t caretReference_ = kUnsetTime;
  bool caretShown_ = true;

  // Pointer and gestures.
  dorv::ui::Point pointer_{-1, -1};
  bool pressed_ = false;
  float dragSpeed_ = 1;
  int gestureRow_ = -1;
  bool wheelGestureOpen_ = false;
  std::int64_t idleTime_ = 0;
  float wheelRemainder_ = 0;
  int depthPressRow_ = -1;
  dorv::ui::Control* depthPressPill_ = nullptr;
  bool depthPressMoved_ = false;
  dorv::ui::Point depthPressPoint_;
  bool depthZeroed_ = false;
  int peakDrag_ = -1, octaveDragStep_ = -1, vowelStepsDragStep_ = -1, wheelOctaveStep_ = -1;
  int draggedRingDial_ = -1, hoveredArcName_ = -1, hoveredRingDial_ = -1;
  int paintVowel_ = 1, stepsBrush_ = 1;  // 1: A
  int tileDragSource_ = -1;
  dorv::ui::Point tilePointer_;

  // View and scene.
  float viewWidth_ = 847, viewHeight_ = 996;  // the window's default logical size
  float pixelRatio_ = 1;
  bool mouthModelReady_ = false, knobModelReady_ = false, nameModelReady_ = false;
  bool modelsPending_ = false;
  bool modelsWerePending_ = false;
  float modelReveal_ = 1;
  bool revealRestart_ = false;
  std::int64_t revealStart_ = kUnsetTime;
  bool effectsReady_ = false;
  float mouthVowel_ = 0;

  // Analysis and animation: the scope buffers hold 7168 stereo frames each.
  std::vector<float> inputScope_ = std::vector<float>(14336, 0.0f);
  std::vector<float> outputScope_ = std::vector<float>(14336, 0.0f);
  std::array<float, 32> inputBands_{}, outputBands_{}, rawInputBands_{}, rawOutputBands_{};
  std::array<float, 128> sonogramBands_{};
  std::array<float, 4> meters_{};
  std::array<float, 2> peakHolds_{};
  std::array<plugin::PeakEntry, 133> peakColumns_{};
  std::uint64_t peakCounter_ = ~0ull, gainReductionCounter_ = ~0ull;
  float eyeFade_ = 1, sparkleFade_ = 1, expression_ = 1, faceTime_ = 0;
  int sparkleFrame_ = -1;
  bool faceAnimating_ = false;
  std::vector<std::uint8_t> starTwinkles_;
  bool animationPaused_ = false;
  plugin::TransportView transport_;
  bool transportValid_ = false, transportMoving_ = false;
  std::int64_t lastTickTime_ = kUnsetTime, lastAnimateTime_ = kUnsetTime;

  // Theme hot reload: the file path (UTF-8), the next check and the recorded write times.
  std::string themeFilePath_;
  std::int64_t nextThemeCheck_ = 0;
  std::int64_t themeFileTime_ = 0, overlayFileTime_ = 0;
};

}  // namespace editor
