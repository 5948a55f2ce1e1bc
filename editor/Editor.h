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
#include <string_view>
#include <vector>

#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/controls/Context.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/canvas/Rect.h"
#include "editor/input/DialMenuRow.h"
#include "editor/controls/EditorControls.h"
#include "editor/display/Response.h"
#include "editor/scene/ModelViews.h"
#include "editor/scene/SceneData.h"
#include "editor/display/Spectrum.h"
#include "editor/win32/WindowInput.h"
#include "engine/FilterResponse.h"
#include "engine/ModTargets.h"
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

// The vowel sequencer at the current song position: the vowels (0 none, 1..5 A..U) and octaves
// (-1..1) of the previous and the current step and how far the glide between them has come.
struct VowelStepState {
  int previousVowel = 0;
  int currentVowel = 0;
  double glideFraction = 1.0;
  int previousOctave = 0;
  int currentOctave = 0;
  bool operator==(const VowelStepState&) const = default;
};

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

class Editor final : public WindowInput {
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
  void setViewSize(float width, float height) override;
  // The needs-redraw flag, for the window.
  bool redrawPending() const override { return needsRedraw_; }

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
  // Paints the whole editor into the canvas of that logical size (editor pixels), the 706 x 830
  // panel centred in it; a size not finite or not above 0 paints as 706 x 830.
  void paint(dorv::ui::Canvas& canvas, float width, float height);

  // Loads the user preset of that name for the file link, after cancelling a drag, closing a
  // rename or value field uncommitted and closing the menus; true when it loaded.
  bool loadUserPreset(const std::string& name);

  // The keyboard (EditorKeyboard.cpp). A key from the window: code 1 Tab, 2 Enter, 4 Escape,
  // 5..8 Left, Right, Up, Down, 9 Home, 10 End, 11 Backspace, 12 Delete, and with Ctrl (not Alt)
  // 13 for A and 17..41 for B..Z; modifiers 1 Shift, 2 Ctrl, 4 Alt. True when taken; the window
  // passes the others on to the host.
  bool key(int code, bool down, int modifiers) override;
  // Typed UTF-8 text; true when taken (the open field, or the preset menu's type-to-find).
  bool text(const std::string& utf8) override;
  // Whether the editor takes this one character (asked before the window swallows a key).
  bool wantsText(const std::string& character) const override;
  bool isEditingText() const override { return textFieldMode_ != kFieldClosed; }
  // The window lost the keyboard: a rename or value field commits.
  void focusLost() override;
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
  // The control-specific drags (EditorDrags.cpp); the press (pressed) ends any open gesture and
  // begins the drag's own.
  void dragVowelRing(dorv::ui::Point point, bool pressed);
  void dragDial(int dial, dorv::ui::Point point, bool pressed);
  void dragFormantPeak(dorv::ui::Point point, bool pressed);
  void dragRepeatPattern(dorv::ui::Point point, bool pressed);
  void dragVowelSteps(dorv::ui::Point point, bool pressed);
  void dragStepOctave(dorv::ui::Point point, bool pressed);
  void onOutputLevelDrag(dorv::ui::Point point, bool pressed);
  void onGlideDrag(dorv::ui::Point point, bool pressed);
  // The tile's cable (EditorTick.cpp): started and rebuilt by the pointer code during a tile drag.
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
  float smoothedLfo() const { return smoothedLfo_; }
  float smoothedEnvelope() const { return smoothedEnvelope_; }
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

  // Hints (EditorHints.cpp).
public:
  // The hint for what lies under the pointer; pure.
  Hint hintFor() const;

private:
  // Spectrum (EditorSpectrum.cpp).
  // Reads the newest audio, analyses it when new, moves the shown bars, meters and holds.
  void updateSpectrum(std::int64_t now, double dt);

public:
  // Pointer input and edit gestures (EditorPointer.cpp). Positions are editor pixels; a
  // coordinate that is not finite counts as -1, off the canvas.
  // type 0 down, 1 move, 2 up, 3 cancel; modifiers 1 Shift, 2 Ctrl, 4 Alt.
  void pointer(int type, double x, double y, int modifiers) override;
  // True when used; on false the window follows with a down event.
  bool doubleClick(double x, double y) override;
  // Ctrl- or Alt-click: the window size, a peak's frequency, a step's octave or a dial back to
  // its default; true when something was reset.
  bool resetAt(double x, double y);
  // windowX, windowY: device pixels, negative when unknown. True when used.
  bool rightClick(float x, float y, int windowX, int windowY) override;
  // delta: +10 per notch away from the user. False lets the window pass the message on.
  bool wheel(float x, float y, float delta, int modifiers) override;
  void pointerLeft() override;
  void undoRedo(bool redo);
  // The value control under a point: a dial (the ring's and arcs' own dial), a depth pill with
  // its depth row, Formant Q on a shown peak handle, the LFO Rate, Mix, Output Level, Vowel Glide
  // and Env Release controls; else none.
  Dial dialAt(float x, float y) const;
  // What a right click edits: dialAt, or the Vowel Glide slider's area; none on a peak or a
  // depth pill and while the header menu, a panel or the preset menu is open.
  Dial rightClickTarget(float x, float y) const;
  // No menu or panel, the point in the bezel and nothing under it but the display itself.
  bool isDisplayBackground(float x, float y) const;
  bool anyMenuOpen() const;
  bool isDialHot(int dial) const;
  // The dial that a dragged modulation tile would be dropped on, -1 when none or no drag: the
  // ring and arc dials (not while a panel shows), Repeat's sliders, then the nearest knob or
  // slider centre within 30 px, the later one on a tie.
  int dropTarget() const;

  // Beats per bar of the stored transport (EditorSequencer.cpp): its value when finite and above
  // 0, else 4, clamped to 1/1024 .. 1024.
  double barBeats() const;
  // The sequencer is on and its pattern holds a vowel.
  bool vowelSequencerActive() const;
  VowelStepState vowelStepState() const;

  // The response curve (EditorResponse.cpp): the 17 targets' normalised values with their
  // modulation applied (and, when asked, the vowel glide state); the response of the current
  // sound; the shown formant peak handle within 10 px of a point (the later on a tie), else -1.
  void modulatedTargets(std::array<float, formant::kModTargetCount>& values,
                        formant::VowelGlide* glide) const;
  DisplayResponse displayResponse() const;
  int peakHandleAt(dorv::ui::Point point) const;
  // The LFO (0..1) and envelope (-1..1) depth of a dial's target; 0 for dial 17.
  double lfoDepth(int dial) const;
  double envDepth(int dial) const;

private:
  void checkContextRevision();
  bool overResizeGrip(dorv::ui::Point point);
  void pointerDown(dorv::ui::Point at, int modifiers, bool& usedUp);
  void resizeEvent(int type, dorv::ui::Point at, bool overGrip);
  void dropTile();
  // While the ask prompt or key field is open, a press leaves the focus on it.
  void refocusAskField();
  bool isDeleteConfirmButton(const dorv::ui::Control* control) const;
  // Tick step: ends a wheel gesture idle for 250 ms, the idle time growing by the time between
  // ticks; stores now as the last tick time.
  void closeIdleWheelGesture(std::int64_t now);
  int hoveredArcNameAt(dorv::ui::Point point) const;
  bool isRingDialControl(const dorv::ui::Control* control) const;
  bool isDepthPill(const dorv::ui::Control* control) const;
  // The peak handle under a point while the display shows the spectrum (the peaks are hidden
  // behind the robot face otherwise).
  int shownPeakAt(dorv::ui::Point point) const;
  bool wheelOnDialMenu(dorv::ui::Point at, float delta);
  bool wheelOnPresetMenu(dorv::ui::Point at, float delta);
  bool wheelOnOctaves(dorv::ui::Point at, float delta);
  bool wheelOnDial(dorv::ui::Point at, float delta, int modifiers);

  // Control-specific drags (EditorDrags.cpp).
  // The octave mark under a point in the octave lane, -1 when none.
  int octaveMarkAt(dorv::ui::Point point) const;
  // Repeat's interval in beats: 1/16 .. 1/1 by Repeat Rate, two thirds with Repeat Triplet.
  double repeatIntervalBeats() const;
  // Marks or clears the sections of the interval grid within [from, to) beats measured from an
  // origin that lies `phase` beats past a grid line, where they meet the swept [b0, b1].
  void markRepeatSections(std::uint64_t& pattern, double from, double to, double phase,
                          double b0, double b1, bool pressed);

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

  // Ask panel (EditorAsk.cpp).
  void openAskPanel();
  void syncAskState(bool queryKey);
  void shuffleExamples();
  void onKeyFromClipboard(const std::string& clipboard);
  void onApiKey();
  void onGetKey();
  void onExamplePrompt(int chip);
  void onClearPrompt();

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

  // The paint root's panel flip (PaintRoot.cpp), drawn while the panel fade is above 0: the
  // Formant card turns away and the About or ask panel turns in. What the flip shows at angle a
  // (radians, 0 at the card, pi at the panel).
  enum class PanelFace { FormantCard, AskPanel, About };
  void paintPanels(dorv::ui::Canvas& canvas);
  PanelFace panelFace(float angle) const;

  // Display painting (PaintDisplay.cpp): the bezel and screen with the robot face or the
  // analyser (sonogram floor, spectrum bars, response curve with the formant handles) and the
  // hint line.
  void paintDisplay(dorv::ui::Canvas& canvas);
  void paintRobotFace(dorv::ui::Canvas& canvas);
  void paintSpectrumBars(dorv::ui::Canvas& canvas);
  void paintSonogramFloor(dorv::ui::Canvas& canvas);
  void paintSpectrum(dorv::ui::Canvas& canvas);
  void paintDisplayHint(dorv::ui::Canvas& canvas);

  // Panels, menus and chrome painting (PaintPanels.cpp, PaintMenus.cpp, PaintChrome.cpp). The
  // panels draw on the Formant card's place; the text field draws whichever field is open.
  void paintAbout(dorv::ui::Canvas& canvas);
  void paintAskPanel(dorv::ui::Canvas& canvas);
  void paintTextField(dorv::ui::Canvas& canvas);
  void paintCloseButton(dorv::ui::Canvas& canvas);
  void paintKeyButton(dorv::ui::Canvas& canvas);
  void paintClearButton(dorv::ui::Canvas& canvas);
  void paintPanelName(dorv::ui::Canvas& canvas, float y);
  void paintPanelButton(dorv::ui::Canvas& canvas, const dorv::ui::Control& control,
                        const dorv::ui::Rect& rect, std::string_view text, bool primary,
                        bool disabled);
  void paintPresetBar(dorv::ui::Canvas& canvas);
  void paintPresetMenu(dorv::ui::Canvas& canvas);
  void paintDeleteConfirmation(dorv::ui::Canvas& canvas);
  void paintHeaderMenu(dorv::ui::Canvas& canvas);
  void paintOversamplingPills(dorv::ui::Canvas& canvas);
  void paintDialMenu(dorv::ui::Canvas& canvas);
  // One text row of a menu; hot when forced, or (while a user row is renamed) when it is that
  // row's control, else when the control is hot.
  void paintMenuRow(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect,
                    const dorv::ui::Control& control, std::string_view text, bool selected,
                    float rightInset, bool forceHot, float iconsWidth, bool tabularDigits);
  // size 0: the header's title size.
  void paintName(dorv::ui::Canvas& canvas, float x, float y, float size);
  void paintLogo(dorv::ui::Canvas& canvas, dorv::ui::Point centre);
  void paintAskButton(dorv::ui::Canvas& canvas);
  void paintBypass(dorv::ui::Canvas& canvas);
  void paintResizeGrip(dorv::ui::Canvas& canvas);
  void paintDragCable(dorv::ui::Canvas& canvas);
  // Sets inspectorSuspended_ while it paints, so its own texts are not recorded.
  void paintLayoutInspector(dorv::ui::Canvas& canvas);
  // One box the layout inspector outlines; the name is valid until the next paint.
  struct InspectorBox {
    dorv::ui::Rect rect;
    std::string_view name;
    dorv::ui::Color colour;
  };
  using InspectorVisit = void (*)(void* context, const InspectorBox& box);
  // The named theme rectangles, the controls placed this frame, then this frame's records.
  void forEachInspectorBox(InspectorVisit visit, void* context) const;
  // The smallest box holding the point (the earlier on a tie); false when none does.
  bool inspectorBoxAt(dorv::ui::Point point, InspectorBox& found) const;

  // Repeat, Output, sequencer and undo/redo painting (PaintRepeat.cpp, PaintOutput.cpp,
  // PaintSequencer.cpp, PaintUndoRedo.cpp).
  // The Repeat card: the strip, the rate and option pills, Tape and Stretch, the dice and the
  // on/off dot. The strip shows the last bar: its interval slots with their slices and repeats,
  // the waveform columns and the playhead.
  void paintRepeatCard(dorv::ui::Canvas& canvas);
  void paintRepeatStrip(dorv::ui::Canvas& canvas);
  // One interval slot starting at slotStart, placed from the reference beat and drawn over
  // [visibleStart, visibleEnd).
  void paintRepeatSlot(dorv::ui::Canvas& canvas, double slotStart, double reference,
                       double visibleStart, double visibleEnd);
  // Repeat Chance, Size, Pitch or Count (by parameter id) at a beat with its LFO applied; any
  // other id reads its row's value.
  double repeatValueAt(std::uint32_t id, double beat) const;
  void paintRepeatPill(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect,
                       std::string_view label, bool chosen, bool hovered);
  // The Output card: switches, scale, level and gain-reduction meters, the Output Level line
  // and the numbers over and under the meters.
  void paintOutputCard(dorv::ui::Canvas& canvas);
  // The vowel sequencer: the step screens, the octave knobs (and knob instances 19 to 22), the
  // Glide slider and the card's on/off dot.
  void paintVowelSteps(dorv::ui::Canvas& canvas);
  void paintStepOctaves(dorv::ui::Canvas& canvas);
  void paintGlideSlider(dorv::ui::Canvas& canvas);
  void paintSequencerSwitch(dorv::ui::Canvas& canvas);
  // Undo and redo, Undo first.
  void paintUndoRedo(dorv::ui::Canvas& canvas);

  // Dials and the Filter, Modulation and Formant cards painting (PaintDials.cpp,
  // PaintFilterMod.cpp, PaintFormant.cpp). Positions are 0..1 along a dial's travel; source 0 is
  // the LFO, 1 the envelope.
  void paintKnob(dorv::ui::Canvas& canvas, int dial);
  void paintKnobBody(dorv::ui::Canvas& canvas, int slot, dorv::ui::Point centre, bool large,
                     float position, const dorv::ui::Color& accent, bool hot);
  void paintSliderDial(dorv::ui::Canvas& canvas, int dial);
  void paintDialLabel(dorv::ui::Canvas& canvas, dorv::ui::Point centre, bool large,
                      std::string_view name, std::string_view text, const dorv::ui::Color& colour,
                      bool showValue);
  void paintModDot(dorv::ui::Canvas& canvas, dorv::ui::Point point, int dial);
  void paintDepthPill(dorv::ui::Canvas& canvas, dorv::ui::Point centre,
                      const dorv::ui::Control& pill, int depthRow, const dorv::ui::Color& colour,
                      bool dialHot, float position);
  // which: 0 Filter, 1 Formant.
  void paintCardSwitch(dorv::ui::Canvas& canvas, int which);
  void paintPeakMarker(dorv::ui::Canvas& canvas);
  // The hover text of a dial's depth pill ("lfo 25%", "env -40%", "lfo off") with its colour and
  // true; else the row's value text and false.
  bool modLabel(int dial, std::array<char, 32>& text, dorv::ui::Color& colour) const;
  // The dial's position moved by its LFO and envelope (and, for Vowel, the sequencer's glide).
  float modulatedPosition(int dial) const;
  dorv::ui::Color modColour(int dial, int source) const;
  float modWidth(int dial, int source) const;
  void paintFilterControls(dorv::ui::Canvas& canvas);
  void paintModulationCard(dorv::ui::Canvas& canvas);
  void paintModTile(dorv::ui::Canvas& canvas, const dorv::ui::Rect& tile,
                    const dorv::ui::Color& colour, const dorv::ui::Control& jack,
                    dorv::ui::Point jackPoint, int source, std::string_view title);
  void paintFormantCentre(dorv::ui::Canvas& canvas);
  void paintFormantCard(dorv::ui::Canvas& canvas);
  void paintFormantGrille(dorv::ui::Canvas& canvas);
  void paintFormantVeil(dorv::ui::Canvas& canvas);
  void paintLedMouth(dorv::ui::Canvas& canvas, float vowel);
  void paintFlatMouth(dorv::ui::Canvas& canvas, float vowel);
  void paintMouthGlow(dorv::ui::Canvas& canvas);
  void paintBubbles(dorv::ui::Canvas& canvas);
  // A control is hot while hovered or pressed or while the open gesture is on its row.
  bool isControlHot(const dorv::ui::Control& control, int row) const;
  // A dial's position of its local value (0 when not a number) and its depths (0 when not a
  // number).
  float dialPosition(int dial) const;
  float shownLfoDepth(int dial) const;
  float shownEnvDepth(int dial) const;

  // ---- Read by the editor scene (besides the data above).
public:
  // A camera picture is shown: the camera is on and its picture is not empty.
  bool cameraPictureShown() const { return cameraOn_ && !cameraPicture_.pixels.empty(); }

  // ---- Read by the effects layer: whether the scene said it can show the effects.
  bool effectsReady() const { return effectsReady_; }

private:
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
  bool cameraOn_ = false;      // the camera choice: the Vowel dial menu's "Show Camera"
  bool cameraWanted_ = false;  // the picture is wanted, so the controller runs the camera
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
  std::string caretText_;  // the field as it was at the blink's reference time
  std::uint32_t caretPosition_ = 0, caretAnchor_ = 0;

  // Pointer and gestures.
  dorv::ui::Point pointer_{-1, -1};
  bool pressed_ = false;
  Hint pressHint_;  // the hint line taken at the press, shown while pressed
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
  dorv::ui::Point virtualPointer_, lastRawPointer_;
  // The resize grip's drag: the press in window pixels, the canvas's size then, the margins.
  bool resizing_ = false, gripHovered_ = false;
  dorv::ui::Point resizePress_;
  float resizeWidth0_ = 0, resizeHeight0_ = 0, resizeMarginX_ = 0, resizeMarginY_ = 0;
  // Drags: peak (axis 0 undecided, 1 frequency, 2 gain), Repeat pattern, arc and straight
  // sliders, step octaves, the ring of vowels, vowel steps (mode 0 painting, 1 pressed on a
  // filled step, 2 erasing), Glide and Output Level.
  int peakAxis_ = 0;
  dorv::ui::Point peakPress_;
  double peakPressHz_ = 0, peakPressGain_ = 0;
  float patternLastX_ = 0;
  bool patternDrawMode_ = true, patternModeDecided_ = false;
  double dialStart_ = 0, dialAngle_ = 0;
  dorv::ui::Point dialLast_;
  float octavePressY_ = 0;
  int octaveStart_ = 0;
  dorv::ui::Point ringPress_;
  double ringStart_ = 0, ringLast_ = 0;
  bool ringSnapped_ = false, ringLinear_ = false;
  dorv::ui::Point stepsPress_;
  int stepsMode_ = 0;
  dorv::ui::Point dragLastPoint_;  // of the pattern, steps and octave drags
  float glideGrab_ = 0, outputLevelGrab_ = 0;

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
  float rawLfo_ = 0, rawEnvelope_ = 0;
  double waveformScroll_ = 0;
  bool waveformScrolling_ = false;
  float breathLevel_ = 0;
  double breathPhase_ = 0;
  bool breathActive_ = false;
  float bypassPulse_ = 0;
  float eyeFade_ = 1, sparkleFade_ = 1, expression_ = 1;
  double faceTime_ = 0;
  std::int64_t sparkleFrame_ = -1;
  bool faceAnimating_ = false;
  std::vector<std::uint8_t> starTwinkles_;
  bool animationPaused_ = false;
  plugin::TransportView transport_;
  float smoothedLfo_ = 0, smoothedEnvelope_ = 0;
  bool transportValid_ = false, transportMoving_ = false;
  std::int64_t lastTickTime_ = kUnsetTime, lastAnimateTime_ = kUnsetTime;

  // Scene data: the knob looks, the sonogram and the breath (its spin follows smoothedLfo_);
  // the stars' time in seconds.
  std::array<KnobInstance, kKnobSlots> knobs_{};
  SonogramRing sonogram_;
  BreathParams breath_;
  double starTime_ = 0;

  // Theme hot reload: the file path (UTF-8), the next check and the recorded write times.
  std::string themeFilePath_;
  std::int64_t nextThemeCheck_ = 0;
  std::int64_t themeFileTime_ = 0, overlayFileTime_ = 0;
};

}  // namespace editor
