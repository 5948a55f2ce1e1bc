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
#include <vector>

#include "dorv/ui/Context.h"
#include "dorv/ui/Font.h"
#include "dorv/ui/Rect.h"
#include "editor/DialMenuRow.h"
#include "editor/EditorControls.h"
#include "editor/Spectrum.h"
#include "engine/ParamTable.h"
#include "plugin/EditorController.h"

namespace dorv::ui {
class Canvas;
}

namespace editor {

// Steady-clock nanoseconds; the most negative value means unset.
inline constexpr std::int64_t kUnsetTime = std::numeric_limits<std::int64_t>::min();
// The steady clock now, in nanoseconds.
std::int64_t steadyClockNs();

// min + (max - min) x position of the row, rounded when the row is stepped.
double positionToValue(int row, double position);

// The length in seconds of one Repeat slice as the Repeat card draws it: the smallest of
// max(size x 60 / tempo, 0.05), intervalBeats x 0.8 x 60 / tempo and 0.6. A tempo that is not
// above 0 (or NaN) gives 0.6.
double repeatSliceSeconds(double size, double intervalBeats, double tempo);

// The hint line's two texts; both empty: no hint.
struct Hint {
  std::string title;
  std::string detail;
};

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

  // Re-reads the plug-in: the values (and the modulation mask with them), the preset state, the
  // update notice, the camera, undo and redo; then the controls' values, except the one whose
  // row is the open gesture's.
  void syncFromController();
  // Places the controls for the current mode.
  void layoutControls();
  // The periodic update: sync, ask waiting texts, generations, theme files, relayout, the
  // gain-reduction meter and (unless paused) the animation; returns whether a redraw is wanted.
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

  // Sync, tick and animation (EditorTick.cpp).
public:
  // The GUI tick's question every 15 ms: reads the clock and asks needsRedrawAt.
  bool needsRedraw();
  // Runs tick(now) unless the last tick is under 25 ms old, no theme, hints or display generation
  // moved, and nothing animates (or the animation is paused); returns the redraw flag.
  bool needsRedrawAt(std::int64_t now);
  // Something moves on its own: the next ticks must not wait for the 25 ms gate.
  bool isAnimating() const;
  // The window's answer to isAnimating (always false on Win32): while true, ticks skip animate.
  void setAnimationPaused(bool paused);

  // What the painters read.
  const std::array<float, 32>& shownBands(bool output) const {
    return output ? outputBands_ : inputBands_;
  }
  const std::array<float, 4>& levelMeters() const { return meters_; }
  const std::array<float, 2>& peakHolds() const { return peakHolds_; }
  const std::array<float, 128>& sonogramBands() const { return sonogramBands_; }
  float gainReductionDb() const { return gainReductionDb_; }
  float smoothedLfo() const { return smoothLfo_; }
  float smoothedEnvelope() const { return smoothEnvelope_; }
  const std::array<plugin::PeakEntry, 133>& waveformColumns() const { return peakColumns_; }
  double waveformScroll() const { return waveformScroll_; }
  // The host's transport; valid false when the last read found none.
  const plugin::TransportView& transport() const { return transport_; }
  bool transportValid() const { return transportValid_; }
  float bypassPulse() const { return bypassPulse_; }
  float panelFade() const { return panelFade_; }
  const std::array<float, 5>& cardHoverFades() const { return cardHoverFades_; }
  float modelReveal() const { return modelReveal_; }
  float breathLevel() const { return breathLevel_; }
  double breathPhase() const { return breathPhase_; }
  // The drag cable's 24 points; started false: nothing to draw.
  const std::array<dorv::ui::Point, 24>& cablePoints() const { return cablePoints_; }
  bool cableStarted() const { return cableStarted_; }

private:
  // One animation step; returns the redraw flag.
  bool animate(std::int64_t now);
  void updateGainReduction(std::int64_t now);
  void updateAskWaiting(std::int64_t now);
  void updateCaretBlink(std::int64_t now, const dorv::ui::Control& field);
  void takeGenerations();
  void updateHoverFades(double dt);
  void updateCamera();
  void stepCable(double dt);
  dorv::ui::Point cableTarget() const;
  void updateModulationUse();
  void updateWaveform(std::int64_t now);
  void updateTransport(std::int64_t now);
  void updateBreathLevel(double dt);
  void updateBypassPulse(std::int64_t now);
  void updateReveal(std::int64_t now);
  void syncPresetState();
  void syncControlValues();
  // Filled by the scene-data work; until then they report "not moving".
  void updateLedFace(std::int64_t now, double dt);
  void updateSonogram(double dt);
  void updateBreath(double dt);
  void updateStarTwinkles(std::int64_t now);

  // Hints (EditorHints.cpp).
public:
  // The hint for what lies under the pointer; pure.
  Hint hintFor() const;

private:
  // Spectrum (EditorSpectrum.cpp).
  // Reads the newest audio, analyses it when new, moves the shown bars, meters and holds.
  void updateSpectrum(std::int64_t now, double dt);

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
  bool cameraOn_ = false;      // the picture is wanted and the controller runs the camera
  bool cameraChoice_ = false;  // the Vowel dial menu's "Show Camera"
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
  std::string caretText_;  // the field as it was at the blink's reference time
  std::uint32_t caretPosition_ = 0, caretAnchor_ = 0;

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
  // The drag cable: its curve, the spring's control point and velocity, and the spring's clock.
  std::array<dorv::ui::Point, 24> cablePoints_{};
  dorv::ui::Point cableControl_, cableVelocity_;
  bool cableStarted_ = false;
  double cableTime_ = 0;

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
  SpectrumAnalyser spectrum_;
  std::uint64_t scopeCounter_ = ~0ull;  // all ones: never read
  std::int64_t lastAudioArrival_ = 0, audioArrivalInterval_ = 0;
  std::array<std::int64_t, 2> peakHoldTimes_{};
  bool metersMoving_ = false;
  float gainReductionDb_ = 0;
  std::int64_t gainReductionEntryTime_ = kUnsetTime, gainReductionDecayTime_ = kUnsetTime;
  bool lfoInUse_ = false, envelopeInUse_ = false;
  float rawLfo_ = 0, rawEnvelope_ = 0, smoothLfo_ = 0, smoothEnvelope_ = 0;
  double waveformScroll_ = 0;
  bool waveformScrolling_ = false;
  float breathLevel_ = 0;
  double breathPhase_ = 0;
  bool breathActive_ = false;
  bool sonogramMoving_ = false, breathRunning_ = false;
  float bypassPulse_ = 0;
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
