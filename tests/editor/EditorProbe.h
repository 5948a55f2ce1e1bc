// The one friend of editor::Editor: reads and sets the private state that tests look at.
#pragma once

#include "editor/controls/DialGeometry.h"
#include "editor/Editor.h"

namespace editor {

// Gives tests direct access to one Editor through a reference it does not own. Accessors that
// return a plain reference let a test write the private field itself, with no controller call and
// no redraw request. Those that return a value or a const reference only read. The forwarding
// methods run the editor's own private code on whatever state the test has put in place, so a test
// usually sets fields first, then calls a paint or update method, then reads the result. Several
// names can reach one field, so a write through one shows through the others.
class EditorProbe {
public:
  explicit EditorProbe(Editor& editor) : e_(editor) {}

  // A plain reference, so a test can clear the flag, run a step and see whether the editor set it
  // again.
  bool& needsRedraw() { return e_.needsRedraw_; }
  bool& relayout() { return e_.relayout_; }
  // A copy taken at the time of the call. openGestureRow() reaches the same field for writing.
  int gestureRow() const { return e_.gestureRow_; }
  // A live view of the editor's array, not a snapshot: copy it first to compare values before and
  // after a step.
  const std::array<double, formant::kParamCount>& values() const { return e_.values_; }
  std::uint64_t modulationMask() const { return e_.modulationMask_; }
  // The optional may be empty, so test it before dereferencing. The same holds for the title and
  // logo fonts below.
  const std::optional<dorv::ui::Font>& editorFont() const { return e_.editorFont_; }
  const std::optional<dorv::ui::Font>& titleFont() const { return e_.titleFont_; }
  const std::optional<dorv::ui::Font>& logoFont() const { return e_.logoFont_; }
  // Read from the editor's context, so a change made through mutableContext() shows here at once.
  float verticalDragRange() const { return e_.context_.verticalDragRange; }
  float pixelRatio() const { return e_.pixelRatio_; }
  float viewWidth() const { return e_.viewWidth_; }
  float viewHeight() const { return e_.viewHeight_; }
  bool& modelsWerePending() { return e_.modelsWerePending_; }
  float modelReveal() const { return e_.modelReveal_; }
  bool& revealRestart() { return e_.revealRestart_; }
  bool effectsReady() const { return e_.effectsReady_; }
  bool layoutInspector() const { return e_.layoutInspector_; }
  const std::string& themeFilePath() const { return e_.themeFilePath_; }
  bool& cameraOn() { return e_.cameraOn_; }
  bool& headerMenuOpen() { return e_.headerMenuOpen_; }
  int& octaveDragStep() { return e_.octaveDragStep_; }
  EditorCardControls& cardControls() { return e_.cardControls_; }
  EditorHeaderControls& headerControls() { return e_.headerControls_; }
  plugin::CameraStatus& cameraStatus() { return e_.cameraStatus_; }
  plugin::CameraFrame& cameraPicture() { return e_.cameraPicture_; }
  int& cameraGeneration() { return e_.cameraGeneration_; }
  bool& panelOpen() { return e_.panelOpen_; }
  bool& panelIsAsk() { return e_.panelIsAsk_; }
  bool& depthPressMoved() { return e_.depthPressMoved_; }
  int depthPressRow() const { return e_.depthPressRow_; }
  std::int64_t lastTickTime() const { return e_.lastTickTime_; }
  std::uint64_t drawnRevision() const { return e_.drawnRevision_; }
  // As a theme change does: the hot reload checks the files at the next call.
  void forgetThemeFiles() { e_.nextThemeCheck_ = e_.themeFileTime_ = e_.overlayFileTime_ = 0; }
  const dorv::ui::Context& context() const { return e_.context_; }
  EditorPresetControls& presetControls() { return e_.presetControls_; }
  EditorPanelControls& panelControls() { return e_.panelControls_; }
  bool& presetMenuOpen() { return e_.presetMenuOpen_; }
  int& firstUserPresetRow() { return e_.firstUserPresetRow_; }
  int& deleteConfirmRow() { return e_.deleteConfirmRow_; }
  int& presetMenuKeyRow() { return e_.presetMenuKeyRow_; }
  // Refers to the editor's own vector. References to its elements do not survive a change of its
  // size, so copy a name that must be kept across calls.
  const std::vector<std::string>& userPresetNames() const { return e_.userPresetNames_; }
  std::string& currentUserPreset() { return e_.currentUserPreset_; }
  std::string& loadedPresetName() { return e_.loadedPresetName_; }
  int& matchedFactoryPreset() { return e_.matchedFactoryPreset_; }
  int chosenFactoryPreset() const { return e_.chosenFactoryPreset_; }
  std::string& availableUpdate() { return e_.availableUpdate_; }
  plugin::AskStatus& askStatus() { return e_.askStatus_; }
  std::array<int, 4>& exampleRows() { return e_.exampleRows_; }
  bool& keyView() { return e_.keyView_; }
  float& panelFade() { return e_.panelFade_; }
  int& textFieldMode() { return e_.textFieldMode_; }
  dorv::ui::Rect& textFieldRect() { return e_.textFieldRect_; }
  bool& fieldError() { return e_.fieldError_; }
  int& dialMenuRow() { return e_.dialMenuRow_; }
  std::vector<DialMenuRow>& dialMenuRows() { return e_.dialMenuRows_; }
  dorv::ui::Rect& dialMenuRect() { return e_.dialMenuRect_; }
  plugin::TransportView& transport() { return e_.transport_; }
  bool& transportValid() { return e_.transportValid_; }
  float& smoothedLfo() { return e_.smoothedLfo_; }
  float& smoothedEnvelope() { return e_.smoothedEnvelope_; }
  int& stepsBrush() { return e_.stepsBrush_; }
  bool wheelGestureOpen() const { return e_.wheelGestureOpen_; }
  int tileDragSource() const { return e_.tileDragSource_; }
  bool resizing() const { return e_.resizing_; }
  int& dialMenuKeyRow() { return e_.dialMenuKeyRow_; }
  float dialMenuScroll() const { return e_.dialMenuScroll_; }
  float dialMenuContentHeight() const { return e_.dialMenuContentHeight_; }
  // A shortcut into panelControls(): both reach the same control, so state set here is what the
  // editor's own field code sees.
  dorv::ui::Control& textField() { return e_.panelControls_.textField; }
  int valueFieldRow() const { return e_.valueFieldRow_; }
  std::string& keptPrompt() { return e_.keptPrompt_; }
  const std::array<int, 10>& waitingOrder() const { return e_.waitingOrder_; }
  bool& answerDismissed() { return e_.answerDismissed_; }
  // Returned by reference so that a test can seed it. A std::mt19937 with a given seed yields the
  // same sequence on each run, which makes choices drawn from it repeatable.
  std::mt19937& exampleGenerator() { return e_.exampleGenerator_; }
  const std::string& typeToFind() const { return e_.typeToFind_; }
  // Sets the dial and the point together, as a pair, without sending a pointer event. Nothing else
  // changes, so a test that needs the menu open must still call openDialMenu().
  void setRightClicked(Editor::Dial dial, dorv::ui::Point point) {
    e_.rightClickDial_ = dial;
    e_.rightClickPoint_ = point;
  }

  // The private operations the keyboard, menus and ask panel tests drive.
  void openTextField(int mode, dorv::ui::Rect rect, const std::string& text) {
    e_.openTextField(mode, rect, text);
  }
  void openValueField(Editor::Dial dial, dorv::ui::Point point) { e_.openValueField(dial, point); }
  void openRenameField(int index) { e_.openRenameField(index); }
  void closeTextField(bool commit) { e_.closeTextField(commit); }
  void dropClipboardRead() { e_.dropClipboardRead(); }
  void readUserPresets() { e_.readUserPresets(); }
  void openDialMenu(Editor::Dial dial, dorv::ui::Point anchor, int windowX, int windowY,
                    const std::vector<EditorController::HostMenuItem>& items) {
    e_.openDialMenu(dial, anchor, windowX, windowY, items);
  }
  void activateMenuRow(int index) { e_.activateMenuRow(index); }
  // Goes through the editor's own setter, while dialMenuScrollOffset() writes the field directly
  // and skips whatever the setter does with the offset.
  void setDialMenuScroll(float offset) { e_.setDialMenuScroll(offset); }
  void stepPreset(int direction) { e_.stepPreset(direction); }
  void openAskPanel() { e_.openAskPanel(); }
  void syncAskState(bool queryKey) { e_.syncAskState(queryKey); }
  void onApiKey() { e_.onApiKey(); }
  void onGetKey() { e_.onGetKey(); }
  void onExamplePrompt(int chip) { e_.onExamplePrompt(chip); }
  void onClearPrompt() { e_.onClearPrompt(); }

  // Scene data, the LED face and the stars.
  void updateSonogram(double dt) { e_.updateSonogram(dt); }
  void updateBreath(double dt) { e_.updateBreath(dt); }
  // The time and the step are both arguments, so a test can choose them and need not wait on a
  // real clock. The same goes for the other update methods that take them.
  void updateLedFace(std::int64_t now, double dt) { e_.updateLedFace(now, dt); }
  void updateStarTwinkles(std::int64_t now, bool animating) { e_.updateStarTwinkles(now, animating); }
  void paintStars(dorv::ui::Canvas& canvas, float width, float height) {
    e_.paintStars(canvas, width, height);
  }
  // Writable so that a test can put in known band levels before painting. The array has a fixed
  // size, so valid indices run from 0 to 127.
  std::array<float, 128>& sonogramBands() { return e_.sonogramBands_; }
  std::array<float, 32>& outputBands() { return e_.outputBands_; }
  std::array<float, 4>& meters() { return e_.meters_; }
  float& mouthVowel() { return e_.mouthVowel_; }
  float& eyeFade() { return e_.eyeFade_; }
  float& sparkleFade() { return e_.sparkleFade_; }
  float& expression() { return e_.expression_; }
  double faceTime() const { return e_.faceTime_; }
  std::int64_t sparkleFrame() const { return e_.sparkleFrame_; }
  bool faceAnimating() const { return e_.faceAnimating_; }
  const std::vector<std::uint8_t>& starTwinkles() const { return e_.starTwinkles_; }
  void paintRobotFace(dorv::ui::Canvas& canvas) { e_.paintRobotFace(canvas); }
  void paintSpectrumBars(dorv::ui::Canvas& canvas) { e_.paintSpectrumBars(canvas); }
  void paintSonogramFloor(dorv::ui::Canvas& canvas) { e_.paintSonogramFloor(canvas); }
  void paintDisplay(dorv::ui::Canvas& canvas) { e_.paintDisplay(canvas); }
  void paintSpectrum(dorv::ui::Canvas& canvas) { e_.paintSpectrum(canvas); }
  using PanelFace = Editor::PanelFace;
  // The PanelFace alias above lets a test name the result type through the probe.
  PanelFace panelFace(float angle) const { return e_.panelFace(angle); }
  int& peakDrag() { return e_.peakDrag_; }
  std::array<KnobInstance, kKnobSlots>& knobs() { return e_.knobs_; }
  std::array<float, 32>& inputBands() { return e_.inputBands_; }
  editor::SonogramRing& sonogramRing() { return e_.sonogram_; }
  // Fixes the last four arguments of the editor's method, so tests vary just the rectangle and the
  // text, and a change to those arguments in the editor's signature has to be followed here.
  void drawLabel(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, std::string_view text) {
    e_.drawLabel(canvas, rect, text, 12, {1, 1, 1, 1}, 0, false);
  }
  dorv::ui::Rect snapToPixels(const dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect) const {
    return e_.snapToPixels(canvas, rect);
  }
  bool& inspectorSuspended() { return e_.inspectorSuspended_; }
  // Copies the records into plain pairs in their recorded order. The result stays valid after
  // clearInspectorRecords() or another paint, which a reference into the editor's list would not.
  std::vector<std::pair<dorv::ui::Rect, std::string>> inspectorRecords() const {
    std::vector<std::pair<dorv::ui::Rect, std::string>> out;
    for (const auto& record : e_.inspectorRecords_) out.emplace_back(record.rect, record.text);
    return out;
  }

  // The tick, the animation and the spectrum.
  bool animate(std::int64_t now) { return e_.animate(now); }
  void stepCable(double dt) { e_.stepCable(dt); }
  dorv::ui::Point cableTarget() const { return e_.cableTarget(); }
  dorv::ui::Point cableControl() const { return e_.cableControl_; }
  // Overloads the const method of the same name above. On a non-const probe this one is chosen and
  // gives write access; on a const probe the other returns a copy.
  int& tileDragSource() { return e_.tileDragSource_; }
  dorv::ui::Point& tilePointer() { return e_.tilePointer_; }
  void updateCaretBlink(std::int64_t now, const dorv::ui::Control& field) {
    e_.updateCaretBlink(now, field);
  }
  bool caretShown() const { return e_.caretShown_; }
  int waitingPhase() const { return e_.waitingPhase_; }
  // The writable form of themeFilePath(). Setting the path does not reset the times of the theme
  // check; forgetThemeFiles() does that.
  std::string& themeFilePathToFollow() { return e_.themeFilePath_; }
  std::int64_t nextThemeCheck() const { return e_.nextThemeCheck_; }
  dorv::ui::Context& mutableContext() { return e_.context_; }
  // True picks the output bands and false the input bands. These are separate arrays from the ones
  // inputBands() and outputBands() return. Both arms of the conditional name members of one type,
  // so the result refers to the editor's array and not to a temporary.
  const std::array<float, 32>& rawBands(bool output) const {
    return output ? e_.rawOutputBands_ : e_.rawInputBands_;
  }
  bool modified() const { return e_.modified_; }
  bool metersMoving() const { return e_.metersMoving_; }
  dorv::ui::Point& pointer() { return e_.pointer_; }
  bool& gripHovered() { return e_.gripHovered_; }

  // Repeat, Output, sequencer and undo/redo painting.
  void paintRepeatCard(dorv::ui::Canvas& canvas) { e_.paintRepeatCard(canvas); }
  void paintRepeatStrip(dorv::ui::Canvas& canvas) { e_.paintRepeatStrip(canvas); }
  double repeatValueAt(std::uint32_t id, double beat) const { return e_.repeatValueAt(id, beat); }
  void paintOutputCard(dorv::ui::Canvas& canvas) { e_.paintOutputCard(canvas); }
  void paintVowelSteps(dorv::ui::Canvas& canvas) { e_.paintVowelSteps(canvas); }
  void paintStepOctaves(dorv::ui::Canvas& canvas) { e_.paintStepOctaves(canvas); }
  void paintGlideSlider(dorv::ui::Canvas& canvas) { e_.paintGlideSlider(canvas); }
  void paintSequencerSwitch(dorv::ui::Canvas& canvas) { e_.paintSequencerSwitch(canvas); }
  void paintUndoRedo(dorv::ui::Canvas& canvas) { e_.paintUndoRedo(canvas); }
  // The row is not checked. It must lie from 0 to formant::kParamCount - 1, because a negative row
  // turns into a huge index in the cast. A write changes the editor's copy alone: the controller
  // hears of no edit, so its own value for the row can differ afterwards.
  double& rowValue(int row) { return e_.values_[static_cast<std::size_t>(row)]; }
  std::array<float, 2>& peakHolds() { return e_.peakHolds_; }
  float& gainReductionDb() { return e_.gainReductionDb_; }
  std::array<float, 5>& cardHoverFades() { return e_.cardHoverFades_; }
  bool& pointerPressed() { return e_.pressed_; }
  // Writes the row directly, without beginEdit or endEdit on the controller. A test that leaves a
  // row here may make the editor act as if a gesture were open that the controller never saw
  // begin.
  int& openGestureRow() { return e_.gestureRow_; }
  std::array<plugin::PeakEntry, 133>& waveformColumns() { return e_.peakColumns_; }
  double& waveformScroll() { return e_.waveformScroll_; }
  std::uint64_t& peakCounter() { return e_.peakCounter_; }
  bool& canUndo() { return e_.canUndo_; }
  bool& canRedo() { return e_.canRedo_; }
  bool& modelsPending() { return e_.modelsPending_; }
  // Empties the list so that the records read next come from the paint calls made after this one.
  void clearInspectorRecords() { e_.inspectorRecords_.clear(); }

  // Dials and the Filter, Modulation and Formant cards painting.
  std::array<double, formant::kParamCount>& paintedValues() { return e_.values_; }
  int& hoveredRingDial() { return e_.hoveredRingDial_; }
  // Reaches the same field as modelReveal() and revealFade(), so setting it here changes what both
  // of them report.
  float& reveal() { return e_.modelReveal_; }
  std::array<KnobInstance, kKnobSlots>& knobSlots() { return e_.knobs_; }
  bool& effectsReadyFlag() { return e_.effectsReady_; }
  BreathParams& breathState() { return e_.breath_; }
  float& breathLevelValue() { return e_.breathLevel_; }
  double& breathPhaseValue() { return e_.breathPhase_; }
  void paintKnob(dorv::ui::Canvas& canvas, int dial) { e_.paintKnob(canvas, dial); }
  void paintKnobBody(dorv::ui::Canvas& canvas, int slot, dorv::ui::Point centre, bool large,
                     float position, const dorv::ui::Color& accent, bool hot) {
    e_.paintKnobBody(canvas, slot, centre, large, position, accent, hot);
  }
  void paintSliderDial(dorv::ui::Canvas& canvas, int dial) { e_.paintSliderDial(canvas, dial); }
  // Passes {1, 1, 1, 1} as the colour, so tests that compare text or layout need not supply one.
  void paintDialLabel(dorv::ui::Canvas& canvas, dorv::ui::Point centre, bool large,
                      std::string_view name, std::string_view text, bool showValue) {
    e_.paintDialLabel(canvas, centre, large, name, text, {1, 1, 1, 1}, showValue);
  }
  void paintDepthPill(dorv::ui::Canvas& canvas, int dial, int line, bool dialHot) {
    // The dial indexes the pills unchecked, so it must be a valid, non-negative dial.
    const std::size_t i = static_cast<std::size_t>(dial);
    const auto& pills = line == 0 ? e_.cardControls_.lfoDepthPills : e_.cardControls_.envDepthPills;
    // The colour {1, 1, 1, 1} and the last argument 0.5f are fixed here. The dial's hot state is
    // left to the caller, so a test can paint both cases.
    e_.paintDepthPill(canvas, labelAnchor(dial, line), pills[i],
                      line == 0 ? lfoDepthRow(dial) : envDepthRow(dial), {1, 1, 1, 1}, dialHot,
                      0.5f);
  }
  void paintCardSwitch(dorv::ui::Canvas& canvas, int which) { e_.paintCardSwitch(canvas, which); }
  // The text and the colour are out parameters, filled by the editor, and the text has room for 32
  // characters including any terminator. Check the returned bool before relying on either.
  bool modLabel(int dial, std::array<char, 32>& text, dorv::ui::Color& colour) const {
    return e_.modLabel(dial, text, colour);
  }
  float modulatedPosition(int dial) const { return e_.modulatedPosition(dial); }
  void paintFilterControls(dorv::ui::Canvas& canvas) { e_.paintFilterControls(canvas); }
  void paintModulationCard(dorv::ui::Canvas& canvas) { e_.paintModulationCard(canvas); }
  void paintFormantCentre(dorv::ui::Canvas& canvas) { e_.paintFormantCentre(canvas); }
  void paintFormantCard(dorv::ui::Canvas& canvas) { e_.paintFormantCard(canvas); }
  void paintFormantGrille(dorv::ui::Canvas& canvas) { e_.paintFormantGrille(canvas); }
  void paintFormantVeil(dorv::ui::Canvas& canvas) { e_.paintFormantVeil(canvas); }
  // The vowel comes from the caller, so a test can paint a chosen mouth shape without first
  // setting mouthVowel().
  void paintLedMouth(dorv::ui::Canvas& canvas, float vowel) { e_.paintLedMouth(canvas, vowel); }
  void paintBubbles(dorv::ui::Canvas& canvas) { e_.paintBubbles(canvas); }
  void paintPeakMarker(dorv::ui::Canvas& canvas) { e_.paintPeakMarker(canvas); }

  // Panels, menus and chrome painting.
  void paintAbout(dorv::ui::Canvas& c) { e_.paintAbout(c); }
  void paintAskPanel(dorv::ui::Canvas& c) { e_.paintAskPanel(c); }
  void paintTextField(dorv::ui::Canvas& c) { e_.paintTextField(c); }
  void paintPresetBar(dorv::ui::Canvas& c) { e_.paintPresetBar(c); }
  void paintPresetMenu(dorv::ui::Canvas& c) { e_.paintPresetMenu(c); }
  void paintHeaderMenu(dorv::ui::Canvas& c) { e_.paintHeaderMenu(c); }
  void paintDialMenu(dorv::ui::Canvas& c) { e_.paintDialMenu(c); }
  void paintName(dorv::ui::Canvas& c, float x, float y, float size) { e_.paintName(c, x, y, size); }
  void paintPanelName(dorv::ui::Canvas& c, float y) { e_.paintPanelName(c, y); }
  void paintLogo(dorv::ui::Canvas& c, dorv::ui::Point centre) { e_.paintLogo(c, centre); }
  void paintBypass(dorv::ui::Canvas& c) { e_.paintBypass(c); }
  void paintResizeGrip(dorv::ui::Canvas& c) { e_.paintResizeGrip(c); }
  void paintDragCable(dorv::ui::Canvas& c) { e_.paintDragCable(c); }
  void paintLayoutInspector(dorv::ui::Canvas& c) { e_.paintLayoutInspector(c); }
  void highlightPresetRow(int row) { e_.highlightPresetRow(row); }
  void inspectorRecordsClear() { e_.inspectorRecords_.clear(); }
  // The inspector's box under a point: its name (empty when none) and rectangle.
  std::pair<std::string, dorv::ui::Rect> inspectorBoxAt(dorv::ui::Point point) const {
    // Value-initialised, so the box holds defined contents even before the lookup fills it.
    Editor::InspectorBox box{};
    // A miss returns a default pair, whose empty string is how the caller tells that no box was
    // found.
    if (!e_.inspectorBoxAt(point, box)) return {};
    // The name is copied into a string, so the result does not depend on how long the text behind
    // box.name lives.
    return {std::string(box.name), box.rect};
  }
  // Collects the names in the order in which the editor visits its boxes, with repeated names
  // kept.
  std::vector<std::string> inspectorBoxNames() const {
    std::vector<std::string> names;
    // The callback comes with a separate void pointer, so the lambda captures nothing and reaches
    // the vector through that pointer.
    e_.forEachInspectorBox(
        [](void* out, const Editor::InspectorBox& box) {
          // The cast must name exactly the type whose address is passed as the last argument
          // below. The compiler cannot check this through a void pointer, so change both together.
          static_cast<std::vector<std::string>*>(out)->emplace_back(box.name);
        },
        &names);
    return names;
  }
  bool& nameModelReady() { return e_.nameModelReady_; }
  float& revealFade() { return e_.modelReveal_; }
  // The writable form of titleFont(). A test can reset the optional to paint as if no title font
  // were there, or put another font in.
  std::optional<dorv::ui::Font>& titleFontSlot() { return e_.titleFont_; }
  std::array<dorv::ui::Point, 24>& cablePoints() { return e_.cablePoints_; }
  bool& cableStarted() { return e_.cableStarted_; }
  // The same field as resizing(), here writable, so the grip can be painted in its dragged state
  // without a drag.
  bool& gripDragging() { return e_.resizing_; }
  bool& presetModified() { return e_.modified_; }
  // The writable form of chosenFactoryPreset(). matchedFactoryPreset() reaches a different field,
  // so setting one leaves the other alone.
  int& shownFactoryPreset() { return e_.chosenFactoryPreset_; }
  // Writes the offset as it is given. A test that sets it should also set dialMenuContent() to a
  // height that fits.
  float& dialMenuScrollOffset() { return e_.dialMenuScroll_; }
  float& dialMenuContent() { return e_.dialMenuContentHeight_; }
  bool& dialMenuChecks() { return e_.dialMenuHasChecks_; }
  // The same field as caretShown(). Setting it directly fixes the caret for one paint; a later
  // updateCaretBlink() may change it again.
  bool& caretOn() { return e_.caretShown_; }
  int& waitingEntry() { return e_.waitingPhase_; }
  float& bypassPulse() { return e_.bypassPulse_; }
  // The same array as values(), paintedValues() and rowValue(), so tests should not expect a
  // separate copy behind any of these names.
  std::array<double, formant::kParamCount>& mutableValues() { return e_.values_; }

private:
  // Not owned, so the editor must outlive the probe. Being a reference, it cannot be pointed at
  // another editor later: make a new probe for that.
  Editor& e_;
};

}  // namespace editor
