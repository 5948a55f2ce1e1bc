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
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/Context.h"
#include "dorv/ui/Font.h"
#include "dorv/ui/Rect.h"
#include "editor/DialMenuRow.h"
#include "editor/EditorControls.h"
#include "editor/scene/ModelViews.h"
#include "editor/scene/SceneData.h"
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

class Editor {
public:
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

  // Loads the user preset of that name (the file link's load); true when it loaded.
  bool loadUserPreset(const std::string& name);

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

  // What the render scene reads after each paint: the 23 knob looks, the mouth's vowel position,
  // the camera picture with its generation (no camera in this build: empty, 0), the sonogram
  // ring and the breath.
  const std::array<KnobInstance, kKnobSlots>& knobInstances() const { return knobs_; }
  float mouthVowelPosition() const { return mouthVowel_; }
  const plugin::CameraFrame& cameraPicture() const { return cameraPicture_; }
  std::uint64_t cameraPictureGeneration() const { return std::uint64_t(cameraGeneration_); }
  const SonogramRing& sonogram() const { return sonogram_; }
  const BreathParams& breath() const { return breath_; }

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
  // Filled in by the menus, text field and ask panel code; until then they do nothing.
  void stepPreset(int direction);
  void openRenameField(int index);
  void openAskPanel();
  void syncAskState(bool queryKey);
  void closePanels();
  void closeTextField(bool commit);
  void onApiKey();
  void onGetKey();
  void onClearPrompt();
  void onExamplePrompt(int chip);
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

  // Scene data (SceneState.cpp): animation steps; dt in seconds.
  void updateSonogram(double dt);
  void updateBreath(double dt);

  // LED face (LedFace.cpp): the eyes, blinks and sparkles; now in steady-clock nanoseconds.
  void updateLedFace(std::int64_t now, double dt);

  // Stars (Stars.cpp). Twinkling runs only while the editor animates (all states 0 otherwise);
  // the view size is the window's logical size.
  void updateStarTwinkles(std::int64_t now, bool animating);
  void paintStars(dorv::ui::Canvas& canvas, float viewWidth, float viewHeight);

  // Shared by the painters (PaintRoot.cpp). drawLabel draws one line of text in the editor font
  // (nothing without it), vertically centred; alignment 0 start, 1 centre, 2 end. While the layout
  // inspector is on and not painting itself, it records the rectangle and the quoted text.
  void drawLabel(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, std::string_view text,
                 float size, const dorv::ui::Color& colour, int alignment, bool tabularDigits);
  // The rectangle moved onto whole device pixels while the canvas's transform is a pure
  // translation; unchanged under any other.
  dorv::ui::Rect snapToPixels(const dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect) const;

  // Display painting (PaintDisplay.cpp): the robot face, the spectrum bars and the sonogram floor.
  void paintRobotFace(dorv::ui::Canvas& canvas);
  void paintSpectrumBars(dorv::ui::Canvas& canvas);
  void paintSonogramFloor(dorv::ui::Canvas& canvas);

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

  // Menus and panels.
  int dialMenuRow_ = -1;
  std::vector<DialMenuRow> dialMenuRows_;
  dorv::ui::Rect dialMenuRect_;
  int dialMenuHoveredRow_ = -1;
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
  int textFieldMode_ = 0;
  dorv::ui::Rect textFieldRect_;
  std::string renameSource_;
  int valueFieldRow_ = -1;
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
  float eyeFade_ = 1, sparkleFade_ = 1, expression_ = 1;
  double faceTime_ = 0;
  std::int64_t sparkleFrame_ = -1;
  bool faceAnimating_ = false;
  std::vector<std::uint8_t> starTwinkles_;
  bool animationPaused_ = false;
  plugin::TransportView transport_;
  bool transportValid_ = false, transportMoving_ = false;
  std::int64_t lastTickTime_ = kUnsetTime, lastAnimateTime_ = kUnsetTime;

  // Scene data: the knob looks, the sonogram and the breath; the smoothed LFO value (-1..1) the
  // breath's spin follows; the stars' time in seconds.
  std::array<KnobInstance, kKnobSlots> knobs_{};
  SonogramRing sonogram_;
  BreathParams breath_;
  float smoothedLfo_ = 0;
  double starTime_ = 0;

  // Theme hot reload: the file path (UTF-8), the next check and the recorded write times.
  std::string themeFilePath_;
  std::int64_t nextThemeCheck_ = 0;
  std::int64_t themeFileTime_ = 0, overlayFileTime_ = 0;
};

}  // namespace editor
