// The editor's polling of the plug-in and its animation: whether to tick, the tick, the sync of
// the sound and preset state, the gain-reduction meter, the animation step with its fades,
// smoothed modulation, waveform, transport, breath level, bypass pulse and model reveal, the
// drag cable and the camera.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/theme/ThemeLayout.h"
#include "engine/ParamIds.h"
#include "plugin/state/FactoryPresets.h"

namespace editor {

namespace {

using dorv::ui::Point;

// Turns a parameter id into its row at compile time, so the per-tick code below indexes values_
// without a lookup.
constexpr int tickRow(std::uint32_t id) { return formant::kParamRowById[id]; }
constexpr auto kTickRowRepeat = static_cast<std::size_t>(tickRow(formant::kIdRepeat));
constexpr auto kTickRowBypass = static_cast<std::size_t>(tickRow(formant::kIdBypass));
constexpr int kTickRowLfoRate = tickRow(formant::kIdLfoRate);
constexpr int kTickRowMix = tickRow(formant::kIdMix);
constexpr int kTickRowEnvRelease = tickRow(formant::kIdEnvRelease);

// An idle editor re-reads the plug-in at most this often.
constexpr std::int64_t kTickGateNs = 25'000'000;
// The ask panel's waiting text changes this often; the caret blinks at this half-period.
constexpr std::int64_t kWaitingPhaseNs = 3'000'000'000;
constexpr std::int64_t kCaretBlinkNs = 500'000'000;
// The gain-reduction meter holds this long after its last new entry, then falls by 0.75 per
// 33 ms, and shows 0 below 0.05 dB.
constexpr std::int64_t kReductionHoldNs = 30'000'000;
// The most gain entries looked at in one tick; when more have arrived, only the newest 64 count.
constexpr std::size_t kReductionEntries = 64;
// The feeds are read this far in the past, so the drawing never runs ahead of the audio.
constexpr std::int64_t kFeedDelayNs = 25'000'000;
constexpr double kPanelFadeSeconds = 0.45;
constexpr std::int64_t kRevealNs = 200'000'000;
constexpr std::int64_t kPulsePeriodNs = 1'600'000'000;
// The spring of the drag cable runs at this fixed rate, with at most 0.1 s of catch-up a step.
constexpr double kCableRate = 240.0;

double tickSeconds(std::int64_t ns) { return static_cast<double>(ns) * 1e-9; }

// Maps a value linearly from the parameter's range to 0..1 and clamps it; 1 in a range of 0 to 4
// gives 0.25. The row must be valid, as it is not checked.
float normalisedRowValue(int row, double value) {
  const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(row)];
  return static_cast<float>(
      std::clamp((value - info.minimum) / (info.maximum - info.minimum), 0.0, 1.0));
}

// The right end of the dragged tile's title, where the cable starts.
Point tileCableAnchor(int source) {
  const dorv::ui::Rect& tile = source == 1 ? kEnvTile : kLfoTile;
  return {tile.x + tile.width - 14.0f, tile.y + 18.0f};
}

// The right and bottom edges are left out, so a point on the border of two touching cards belongs
// to one of them.
bool insideCard(const dorv::ui::Rect& r, Point p) {
  return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

}  // namespace

// A monotonic clock, so changing the system time does not disturb the animation. Its zero point is
// arbitrary, and times are useful only relative to each other.
std::int64_t steadyClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Size and interval are in beats. At tempo 120, a size of 0.25 with an interval of 1 gives the
// smallest of 0.125, 0.4 and 0.6 s, so 0.125 s. The 0.05 s minimum applies to the size alone: a
// very short interval can still give less.
double repeatSliceSeconds(double size, double intervalBeats, double tempo) {
  // Written as a negation so that a NaN tempo is caught along with zero and negative ones.
  if (!(tempo > 0)) return 0.6;
  return std::min({std::max(size * 60.0 / tempo, 0.05), intervalBeats * 0.8 * 60.0 / tempo, 0.6});
}

bool Editor::needsRedraw() { return needsRedrawAt(steadyClockNs()); }

// Returns the pending flag without polling when the stored tick time is under 25 ms old, no
// generation has moved and nothing animates. A changed theme or display flag therefore gets
// through at once, and a running animation ticks on each call unless paused.
bool Editor::needsRedrawAt(std::int64_t now) {
  if (lastTickTime_ != kUnsetTime && now >= lastTickTime_ && now - lastTickTime_ < kTickGateNs &&
      seenThemeGeneration_ == themeGeneration() && seenHintsGeneration_ == hintsGeneration() &&
      seenDisplayGeneration_ == displayGeneration() && (animationPaused_ || !isAnimating())) {
    return needsRedraw_;
  }
  return tick(now);
}

void Editor::setAnimationPaused(bool paused) { animationPaused_ = paused; }

// The order carries data forward: the sync refreshes values_, the later steps collect layout
// requests, one layout then serves them together, and the animation runs last on current values
// and positions.
bool Editor::tick(std::int64_t now) {
  // 1 and 2.
  closeIdleWheelGesture(now);
  syncFromController();
  // 3 and 4.
  syncAskState(false);
  updateAskWaiting(now);
  if (textFieldMode_ != 0) updateCaretBlink(now, panelControls_.textField);
  // 5 to 7.
  takeGenerations();
  // Comes after takeGenerations, which zeroes the next check time when the theme changed.
  reloadThemeFiles(now);
  if (relayout_) layoutControls();
  // 8 to 10.
  updateGainReduction(now);
  // Pausing stops the motion only; the values, the preset state and the gain-reduction meter are
  // still followed.
  if (!animationPaused_) animate(now);
  return needsRedraw_;
}

void Editor::updateAskWaiting(std::int64_t now) {
  if (askStatus_.code != 3) return;  // 3: a line is running
  // A start time later than now is dropped too, as it would give a negative phase.
  if (waitingStart_ == kUnsetTime || waitingStart_ > now) waitingStart_ = now;
  // Ten phases of 3 s each, then round again: after 7 s the phase is 2, after 30 s it is 0.
  const int phase = static_cast<int>(((now - waitingStart_) / kWaitingPhaseNs) % 10);
  if (phase != waitingPhase_) {
    waitingPhase_ = phase;
    needsRedraw_ = true;
  }
}

// A change of caret, selection or text restarts the blink, so the caret stays visible while the
// user types or moves it.
void Editor::updateCaretBlink(std::int64_t now, const dorv::ui::Control& field) {
  if (caretReference_ == kUnsetTime || caretReference_ > now || field.caret != caretPosition_ ||
      field.anchor != caretAnchor_ || field.text != caretText_) {
    caretReference_ = now;
    caretPosition_ = field.caret;
    caretAnchor_ = field.anchor;
    caretText_ = field.text;
  }
  // Even half-periods show the caret: visible from 0 to 0.5 s, hidden from 0.5 to 1 s.
  const bool shown = ((now - caretReference_) / kCaretBlinkNs) % 2 == 0;
  if (shown != caretShown_) {
    caretShown_ = shown;
    needsRedraw_ = true;
  }
}

// The counters are compared for difference, not size, and then remembered, so several changes
// between two ticks cost one update. A hints change only redraws, while theme and display changes
// need a new layout as well.
void Editor::takeGenerations() {
  if (const int theme = themeGeneration(); theme != seenThemeGeneration_) {
    seenThemeGeneration_ = theme;
    // The hot reload checks the files at once.
    themeFileTime_ = overlayFileTime_ = 0;
    nextThemeCheck_ = 0;
    relayout_ = needsRedraw_ = true;
  }
  if (const int hints = hintsGeneration(); hints != seenHintsGeneration_) {
    seenHintsGeneration_ = hints;
    needsRedraw_ = true;
  }
  if (const int display = displayGeneration(); display != seenDisplayGeneration_) {
    seenDisplayGeneration_ = display;
    relayout_ = needsRedraw_ = true;
  }
}

void Editor::updateGainReduction(std::int64_t now) {
  std::array<float, kReductionEntries> gains;
  const std::uint64_t counter = controller_.gainReductionHistory(gains.data(), gains.size());
  std::size_t fresh = 0;
  // All bits set means the history has not been read yet; the first read then only notes the
  // counter, so old entries do not move the meter.
  if (gainReductionCounter_ != ~0ull) {
    // The inner min turns a counter that went back into 0 new entries instead of a huge unsigned
    // difference. From 100 to 103 gives 3, from 100 to 40 gives 0.
    fresh = static_cast<std::size_t>(std::min<std::uint64_t>(
        counter - std::min(gainReductionCounter_, counter), kReductionEntries));
  }
  gainReductionCounter_ = counter;
  double largest = 0;
  // The newest entries are at the end of the array, so the fresh ones are its last part.
  for (std::size_t i = kReductionEntries - fresh; i < kReductionEntries; ++i) {
    // An entry that is not finite counts as no reduction.
    const float gain = std::isfinite(gains[i]) ? gains[i] : 1.0f;
    // Turns the gain into positive decibels of reduction: 0.5 gives about 6 dB. The floor of 1e-6
    // avoids the logarithm of 0 and limits the result to 120 dB.
    largest = std::max(largest, -20.0 * std::log10(std::max(static_cast<double>(gain), 1e-6)));
  }
  double shown = gainReductionDb_;
  const bool decay = fresh > 0 || (gainReductionEntryTime_ != kUnsetTime &&
                                   now - gainReductionEntryTime_ >= kReductionHoldNs);
  if (fresh > 0) gainReductionEntryTime_ = now;
  if (decay) {
    if (gainReductionDecayTime_ != kUnsetTime && now > gainReductionDecayTime_) {
      // The exponent makes the fall independent of the tick rate: 66 ms give 0.75 squared, about
      // 0.56. The decay time stands still during the hold, so the first step after it covers the
      // held time too.
      shown *= std::pow(0.75, tickSeconds(now - gainReductionDecayTime_) / 0.033);
    }
    gainReductionDecayTime_ = now;
  }
  // Taken after the decay, so a stronger reduction shows at once.
  shown = std::max(shown, largest);
  const float next = shown < 0.05 ? 0.0f : static_cast<float>(shown);
  if (next != gainReductionDb_) {
    gainReductionDb_ = next;
    needsRedraw_ = true;
  }
}

// Copies the plug-in's state into the editor's cache, and marks a redraw for what differs. The
// dial mask is taken before and after the values are copied, since comparing the two is what
// reveals a pill that came or went. The preset state and the control values follow because both
// are worked out from values_.
void Editor::syncFromController() {
  // 1 to 3: the values, and the layout when depth pills appear or go.
  const std::uint64_t mask = modulatedDialsMask();
  for (std::size_t row = 0; row < values_.size(); ++row) {
    const double value = controller_.getParameter(static_cast<int>(row));
    if (!(value == values_[row])) {  // a NaN always differs
      values_[row] = value;
      needsRedraw_ = true;
    }
  }
  modulationMask_ = modulatedDialsMask();
  if (modulationMask_ != mask) relayout_ = true;
  updateModulationUse();
  // 4 to 10.
  syncPresetState();
  // 11.
  syncControlValues();
}

// Expects fresh values_. Each piece of state is compared with its cached copy before it is stored,
// so an unchanged plug-in causes no redraw.
void Editor::syncPresetState() {
  using formant::state::kFactoryPresets;
  const int matched = formant::state::firstSameSound(kFactoryPresets, values_);
  if (matched != matchedFactoryPreset_) {
    matchedFactoryPreset_ = matched;
    needsRedraw_ = true;
  }

  const formant::state::PresetFile* loaded = controller_.loadedPreset();
  const int factory = controller_.factoryPresetIndex();
  const bool factoryValid = factory >= 0 && factory < static_cast<int>(kFactoryPresets.size());
  std::string name;
  bool modified = false;
  // A loaded preset file takes precedence over the factory index for the name and the modified
  // mark. With neither, the name is empty and nothing counts as modified.
  if (loaded != nullptr) {
    name = loaded->name;
    modified = !formant::state::sameSoundButUserChoices(loaded->values, values_);
  } else if (factoryValid) {
    const auto& preset = kFactoryPresets[static_cast<std::size_t>(factory)];
    name = preset.name;
    modified = !formant::state::sameSoundButUserChoices(preset.values, values_);
  }

  if (std::string update = controller_.availableUpdate(); update != availableUpdate_) {
    availableUpdate_ = std::move(update);
    relayout_ = needsRedraw_ = true;  // the header menu grows its "Update available" row
  }

  const plugin::CameraStatus camera = controller_.cameraStatus();
  // Mouth measures are compared in whole hundredths, so small jitter causes no update: 0.412 and
  // 0.414 both give 41, while 0.416 gives 42.
  const auto hundredths = [](float v) { return std::lround(static_cast<double>(v) * 100.0); };
  if (camera.state != cameraStatus_.state || camera.faceFound != cameraStatus_.faceFound ||
      hundredths(camera.mouthOpen) != hundredths(cameraStatus_.mouthOpen) ||
      hundredths(camera.mouthWidth) != hundredths(cameraStatus_.mouthWidth)) {
    // Of all state changes, only going to or from state 0 asks for a new layout.
    if ((camera.state == 0) != (cameraStatus_.state == 0)) relayout_ = true;
    cameraStatus_ = camera;
    if (headerMenuOpen_) needsRedraw_ = true;
  }
  // Called even when the status has not changed, because the camera wish also depends on cameraOn_
  // and the panel fade, and new pictures are fetched there.
  updateCamera();

  std::string userPreset = controller_.currentUserPreset();
  const bool fileCurrent = controller_.presetFileIsCurrent();
  const bool undo = controller_.canUndo(), redo = controller_.canRedo();
  if (fileCurrent != presetFileIsCurrent_ || undo != canUndo_ || redo != canRedo_) {
    presetFileIsCurrent_ = fileCurrent;
    canUndo_ = undo;
    canRedo_ = redo;
    needsRedraw_ = true;
  }
  if (name != loadedPresetName_ || modified != modified_ || userPreset != currentUserPreset_) {
    loadedPresetName_ = std::move(name);
    modified_ = modified;
    currentUserPreset_ = std::move(userPreset);
    needsRedraw_ = true;
  }

  // The order settles which factory preset is shown: the loaded index without a file, then the
  // first one with the same sound, then the earlier choice. If presets 1 and 3 sound the same and
  // 3 was loaded, 3 is shown though the match says 1.
  int shown = chosenFactoryPreset_;
  if (loaded == nullptr && factoryValid) {
    shown = factory;
  } else if (matched >= 0) {
    shown = matched;
  }
  if (shown != chosenFactoryPreset_) {
    chosenFactoryPreset_ = shown;
    needsRedraw_ = true;
  }
}

// Dials get their position within 0..1, whereas depth pills get the stored depth, which can be
// negative for the envelope.
void Editor::syncControlValues() {
  // A control under the user's hand (its row is the open gesture's) never jumps.
  const auto setNormalised = [this](dorv::ui::Control& control, int row) {
    if (row == gestureRow_) return;
    control.value = normalisedRowValue(row, values_[static_cast<std::size_t>(row)]);
  };
  const auto setRaw = [this](dorv::ui::Control& control, int row) {
    if (row == gestureRow_) return;
    control.value = row >= 0 ? static_cast<float>(values_[static_cast<std::size_t>(row)]) : 0.0f;
  };
  EditorCardControls& c = cardControls_;
  // Bounded by the vector as well, so a sync that comes before the dials exist touches nothing.
  for (int dial = 0; dial < kDialCount && dial < static_cast<int>(c.dials.size()); ++dial) {
    const auto d = static_cast<std::size_t>(dial);
    setNormalised(c.dials[d], kDialRows[d]);
  }
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    const auto d = static_cast<std::size_t>(dial);
    if (d < c.lfoDepthPills.size()) setRaw(c.lfoDepthPills[d], lfoDepthRow(dial));
    if (d < c.envDepthPills.size()) setRaw(c.envDepthPills[d], envDepthRow(dial));
  }
  setNormalised(c.lfoRate, kTickRowLfoRate);
  setNormalised(c.mix, kTickRowMix);
  setNormalised(c.envRelease, kTickRowEnvRelease);
}

// Starts from false and looks at all depths again. The LFO counts only above 0, the envelope in
// either direction. The flags decide whether the smoothed sources cause redraws and whether the
// editor keeps animating.
void Editor::updateModulationUse() {
  lfoInUse_ = envelopeInUse_ = false;
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    // The dials 0..16 and the modulation targets pair one to one.
    if (values_[static_cast<std::size_t>(lfoDepthRow(dial))] > 0.0) lfoInUse_ = true;
    if (values_[static_cast<std::size_t>(envDepthRow(dial))] != 0.0) envelopeInUse_ = true;
  }
}

// The controller is told to start or stop only when the wish changes. Stopping also clears the
// last picture, so an old one does not remain on display.
void Editor::updateCamera() {
  // The panel's fade takes part, so the camera stops once an opening panel is half faded in and
  // may run again when a closing one falls below half.
  const bool wished = cameraOn_ && cameraStatus_.state == 3 && panelFade_ < 0.5f;
  if (wished != cameraWanted_) {
    cameraWanted_ = wished;
    controller_.setCameraRunning(wished);
    if (!wished) cameraPicture_ = plugin::CameraFrame{};
    needsRedraw_ = true;
  }
  if (cameraWanted_ && controller_.takeCameraFrame(cameraPicture_)) {
    ++cameraGeneration_;
    needsRedraw_ = true;
  }
}

// One animation step. Later steps use what earlier ones stored: the hover fades need the new panel
// fade, the breath level needs the meters from updateSpectrum, and the star twinkles come last
// because isAnimating reads flags set by the others.
bool Editor::animate(std::int64_t now) {
  // 1.
  const bool first = lastAnimateTime_ == kUnsetTime;
  // The first step and a clock that went back count as no time passed, so nothing jumps or runs
  // backwards.
  const double dt = first || now < lastAnimateTime_ ? 0.0 : tickSeconds(now - lastAnimateTime_);
  lastAnimateTime_ = now;
  // 2 to 4.
  stepCable(dt);
  const float fadeTarget = panelOpen_ ? 1.0f : 0.0f;
  if (panelFade_ != fadeTarget) {
    const auto step = static_cast<float>(dt / kPanelFadeSeconds);
    // min and max land exactly on the target, which the comparison above and the one in
    // isAnimating need to end the fade. A step of 45 ms moves it by 0.1.
    panelFade_ = panelFade_ < fadeTarget ? std::min(panelFade_ + step, fadeTarget)
                                         : std::max(panelFade_ - step, fadeTarget);
    if (panelFade_ == 0.0f) layoutControls();
    needsRedraw_ = true;
  }
  updateHoverFades(dt);
  // 5 and 6: the modulation sources, smoothed over 0.12 s; a value that is not finite counts as 0.
  updateModulationUse();
  float lfo = controller_.lfoValueAt(now), envelope = controller_.envelopeValueAt(now);
  if (!std::isfinite(lfo)) lfo = 0;
  if (!std::isfinite(envelope)) envelope = 0;
  if (lfo != rawLfo_ || envelope != rawEnvelope_) {
    rawLfo_ = lfo;
    rawEnvelope_ = envelope;
    needsRedraw_ = true;
  }
  // The first step takes the raw value over at once. After that, 0.12 s covers about 63 percent of
  // the remaining distance, however the time is divided into steps.
  const auto a = first ? 1.0f : static_cast<float>(1.0 - std::exp(-dt / 0.12));
  const auto smooth = [a](float& s, float raw, bool inUse, bool& redraw) {
    float next = s + (raw - s) * a;
    // Snaps to the raw value when very close, since the exponential approach alone would creep on
    // with tiny changes.
    if (std::fabs(raw - next) < 1e-4f) next = raw;
    if (next != s) {
      s = next;
      if (inUse) redraw = true;
    }
  };
  smooth(smoothedLfo_, rawLfo_, lfoInUse_, needsRedraw_);
  smooth(smoothedEnvelope_, rawEnvelope_, envelopeInUse_, needsRedraw_);
  // 7 to 9.
  updateWaveform(now);
  updateTransport(now);
  // 10 to 13.
  updateSpectrum(now, dt);
  updateLedFace(now, dt);
  updateBreathLevel(dt);
  updateSonogram(dt);
  updateBreath(dt);
  // 14 to 16.
  updateBypassPulse(now);
  updateReveal(now);
  updateStarTwinkles(now, isAnimating());
  return needsRedraw_;
}

// The columns are examined only when the counter has moved, but the scroll position is worked out
// on each call, so the waveform glides between two new entries.
void Editor::updateWaveform(std::int64_t now) {
  std::array<plugin::PeakEntry, 133> columns{};
  const std::uint64_t counter = controller_.peakHistory(columns.data(), columns.size());
  if (counter != peakCounter_) {
    peakCounter_ = counter;
    bool differs = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // An entry that is not finite counts as silence.
      if (!std::isfinite(columns[i].level)) columns[i].level = 0;
      differs = differs || columns[i].level != peakColumns_[i].level ||
                columns[i].repeatActive != peakColumns_[i].repeatActive;
    }
    if (differs) {
      peakColumns_ = columns;
      needsRedraw_ = true;
    }
  }

  const double p = controller_.historyPositionAt(now - kFeedDelayNs);
  const auto c = static_cast<double>(peakCounter_);
  // Held within the newest 12 entries. With a counter of 500, a position of 498.6 gives 497.6 and
  // one of 400 gives 488; a negative one or a NaN shows the newest entry.
  const double position = p >= 0 ? std::clamp(p - 1.0, c - 12.0, c) : c;  // also for a NaN
  const bool flat = std::all_of(peakColumns_.begin(), peakColumns_.end(), [&](const auto& e) {
    return e.level == peakColumns_[0].level && e.repeatActive == peakColumns_[0].repeatActive;
  });
  // Scrolling a waveform whose columns are all alike would look the same, so it neither redraws
  // nor keeps the animation going.
  waveformScrolling_ = position != waveformScroll_ && !flat;
  waveformScroll_ = position;
  if (waveformScrolling_) needsRedraw_ = true;
}

void Editor::updateTransport(std::int64_t now) {
  plugin::TransportView view{0.0, 4.0, 120.0, 0.0, 0.0};
  // A beat position that is not finite counts as no transport.
  const bool valid = controller_.transportAt(now - kFeedDelayNs, view) &&
                     std::isfinite(view.beatPosition);
  // The song position matters to the drawing only while the repeat is on or the vowel sequencer is
  // active; otherwise a playing host causes no redraw by its position alone.
  const bool follows = values_[kTickRowRepeat] >= 0.5 || vowelSequencerActive();
  if (follows && valid && transportValid_ && view.beatPosition != transport_.beatPosition) {
    transportMoving_ = true;
    needsRedraw_ = true;
  } else {
    transportMoving_ = false;
    if (valid != transportValid_ ||
        (valid && (view.beatsPerBar != transport_.beatsPerBar || view.tempo != transport_.tempo ||
                   view.barStart != transport_.barStart ||
                   view.positionOffset != transport_.positionOffset))) {
      needsRedraw_ = true;
    }
  }
  transportValid_ = valid;
  // The last valid transport is kept when none is available, with transportValid_ telling whether
  // it may be used.
  if (valid) transport_ = view;
}

void Editor::updateBreathLevel(double dt) {
  // Uses the louder output channel and maps -60 dB to 0 and -6 dB to 1, so -33 dB gives 0.5.
  const float x = std::clamp((std::max(meters_[2], meters_[3]) + 60.0f) / 54.0f, 0.0f, 1.0f);
  float s = breathLevel_ + (x - breathLevel_) * static_cast<float>(1.0 - std::exp(-dt / 0.35));
  if (std::fabs(s - x) < 0.002f) s = x;
  // Stays true for the step in which the level reaches 0, so that last change is drawn too.
  breathActive_ = s > 0.0f || s != breathLevel_;
  breathLevel_ = s;
  // The phase advances in proportion to the level: louder output breathes faster, and silence
  // holds the phase where it is.
  breathPhase_ += static_cast<double>(s) * dt;
  if (breathActive_) needsRedraw_ = true;
}

void Editor::updateBypassPulse(std::int64_t now) {
  float pulse = 0;
  if (values_[kTickRowBypass] >= 0.5) {
    std::int64_t t = now % kPulsePeriodNs;
    // The remainder of a negative time is negative in C++, so it is moved into the period.
    if (t < 0) t += kPulsePeriodNs;
    // 2 pi as the single-precision constant, for the same curve on every build.
    constexpr double kTwoPi = 6.2831854820251465;
    // Rises from 0 to 1 in the first 0.8 s and falls back in the next. The divisor 1.6 must equal
    // the pulse period in seconds, or the curve would jump where it repeats.
    pulse = static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * tickSeconds(t) / 1.6));
  }
  if (pulse != bypassPulse_) {
    bypassPulse_ = pulse;
    needsRedraw_ = true;
  }
}

void Editor::updateReveal(std::int64_t now) {
  // The request is only a flag, so the start time comes from the same clock value as the rest of
  // the step.
  if (revealRestart_) {
    revealRestart_ = false;
    revealStart_ = now;
  }
  if (revealStart_ == kUnsetTime) return;
  const double elapsed = static_cast<double>(now - revealStart_);
  const double x = std::clamp(elapsed / static_cast<double>(kRevealNs), 0.0, 1.0);
  // Starts fast and eases out: after 100 ms x is 0.5 and the reveal is already 0.75.
  modelReveal_ = static_cast<float>(1.0 - (1.0 - x) * (1.0 - x));
  needsRedraw_ = true;
  // Cleared after the final value has been stored, which also lets isAnimating become false.
  if (x >= 1.0) revealStart_ = kUnsetTime;
}

// An open menu or panel leaves no card hovered, so the fades run back to 0 behind it. The same
// holds until a closing panel has faded out completely.
void Editor::updateHoverFades(double dt) {
  int hovered = -1;
  if (!presetMenuOpen_ && !headerMenuOpen_ && !panelOpen_ && dialMenuRow_ < 0 &&
      panelFade_ <= 0.0f && pointer_.x >= 0.0f) {
    const std::array<const dorv::ui::Rect*, 5> cards{&kFilterCard, &kFormantCard, &kRepeatCard,
                                                     &kModCard, &kOutputCard};
    for (std::size_t i = 0; i < cards.size(); ++i) {
      if (insideCard(*cards[i], pointer_)) hovered = static_cast<int>(i);
    }
  }
  const auto k = static_cast<float>(1.0 - std::exp(-dt / 0.08));
  for (std::size_t i = 0; i < cardHoverFades_.size(); ++i) {
    const float target = static_cast<int>(i) == hovered ? 1.0f : 0.0f;
    float f = cardHoverFades_[i] + (target - cardHoverFades_[i]) * k;
    // Reaching exactly 0 or 1 matters: isAnimating takes a value between them as a fade still
    // moving.
    if (std::fabs(target - f) < 0.01f) f = target;
    if (f != cardHoverFades_[i]) {
      cardHoverFades_[i] = f;
      needsRedraw_ = true;
    }
  }
}

// Decides whether needsRedrawAt may skip a tick. Any new animation must be represented here, or it
// would advance only at the slower idle polling. A modulation source in use counts as animating
// even when its value rests.
bool Editor::isAnimating() const {
  const bool hoverMoving = std::any_of(cardHoverFades_.begin(), cardHoverFades_.end(),
                                       [](float f) { return f > 0.0f && f < 1.0f; });
  return tileDragSource_ >= 0 || waveformScrolling_ || transportMoving_ || metersMoving_ ||
         breathActive_ || sonogram_.moving || breath_.moving || values_[kTickRowBypass] >= 0.5 ||
         revealRestart_ || revealStart_ != kUnsetTime ||
         panelFade_ != (panelOpen_ ? 1.0f : 0.0f) || faceAnimating_ || hoverMoving || lfoInUse_ ||
         envelopeInUse_;
}

// Gives the spring's goal, the curve's control point: the middle between tile and pointer, lowered
// by a sag that grows with the distance. A level cable 300 long gets about 160, a vertical one
// half of that.
Point Editor::cableTarget() const {
  const Point anchor = tileCableAnchor(tileDragSource_);
  const double dx = tilePointer_.x - anchor.x, dy = tilePointer_.y - anchor.y;
  const double d = std::hypot(dx, dy);
  // Zero distance would divide 0 by 0, so it is treated as vertical.
  const double h = d > 0 ? std::fabs(dx) / d : 0.0;
  const double sag =
      2.0 * std::sqrt(((std::min(d / 300.0, 1.0) * 36.0 + 0.07 * d) * 3.0 * d) * 0.125) *
      (0.5 * h + 0.5);
  return {static_cast<float>((tilePointer_.x + anchor.x) / 2.0),
          static_cast<float>((tilePointer_.y + anchor.y) / 2.0 + sag)};
}

// Starts at rest on the target, so a new cable appears in place without swinging in.
void Editor::startCable() {
  if (tileDragSource_ < 0) return;
  cableControl_ = cableTarget();
  cableVelocity_ = {0, 0};
  cableTime_ = 0;
  // Must be set before buildCable, which calls startCable while it is false; otherwise the two
  // would call each other without end.
  cableStarted_ = true;
  buildCable();
}

void Editor::stepCable(double dt) {
  if (tileDragSource_ < 0) {
    cableStarted_ = false;
    return;
  }
  if (!cableStarted_) startCable();
  // Time is collected and used in steps of 1/240 s, with the rest kept for the next call. 16 ms
  // give 3 steps and leave 3.5 ms, so the motion is the same at different frame rates.
  cableTime_ += std::min(dt, 0.1);
  const Point target = cableTarget();
  while (cableTime_ >= 1.0 / kCableRate) {
    cableTime_ -= 1.0 / kCableRate;
    // A spring of stiffness 256 with damping 32, twice the root of 256, which is critical damping:
    // the cable settles quickly without swinging. The velocity is updated before the position,
    // which keeps the steps stable.
    cableVelocity_.x += ((target.x - cableControl_.x) * 256.0f - cableVelocity_.x * 32.0f) / 240.0f;
    cableVelocity_.y += ((target.y - cableControl_.y) * 256.0f - cableVelocity_.y * 32.0f) / 240.0f;
    cableControl_.x += cableVelocity_.x / 240.0f;
    cableControl_.y += cableVelocity_.y / 240.0f;
  }
  buildCable();
  needsRedraw_ = true;
}

// Samples a quadratic curve from the tile's anchor to the pointer, bent towards the sprung control
// point. The ends use current positions, so only the belly of the cable lags behind.
void Editor::buildCable() {
  if (tileDragSource_ < 0) return;
  if (!cableStarted_) {
    startCable();  // builds the curve itself
    return;
  }
  const Point a = tileCableAnchor(tileDragSource_);
  const Point c = cableControl_, p = tilePointer_;
  for (std::size_t i = 0; i < cablePoints_.size(); ++i) {
    // t runs from 0 at the anchor to 1 at index 23, so the divisor must stay one less than the
    // number of points for the cable to end at the pointer.
    const float t = static_cast<float>(i) / 23.0f, u = 1.0f - t;
    cablePoints_[i] = {u * u * a.x + 2.0f * t * u * c.x + t * t * p.x,
                       u * u * a.y + 2.0f * t * u * c.y + t * t * p.y};
  }
}

}  // namespace editor
