// The 16-step vowel sequencer: which sixteenth of the bar sounds, its vowel and octave, and
// how far the glide into it has come. Runs every sample while the steps are active.
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FloatVector.h"
#include "engine/VowelSteps.h"

namespace formant {
namespace {

constexpr int kMaxSteps = 1048576;     // sixteenths in the longest bar followed
constexpr double kMinGlideSeconds = 0.005;  // a change of vowel never jumps

int vowelCodeAt(std::uint64_t pattern, int step, int count) {
    const int s = vowelStepAt(pattern, step, count);
    return s < 0 ? 0 : static_cast<int>((pattern >> (3 * (s % 16))) & 7u);
}

float vowelPosition(int code) { return static_cast<float>(code - 1) * 0.25f; }  // A 0, E 0.25 .. U 1

// Where position p (beats from the bar start) falls: the bar's number, the sixteenths into it (x)
// and the step. Each is a monotone function of p for a bar above 0.
struct StepPlace {
    double barNumber;
    double x;
    int step;
};

StepPlace stepPlace(double p, double bar, int stepCount) {
    const double barNumber = floorFast(p / bar);
    const double d = p - barNumber * bar;
    const double x = 4.0 * std::max(0.0, d);  // sixteenths into the bar
    const int step = static_cast<int>(std::min(double(stepCount - 1), std::isfinite(x) ? floorFast(x) : 0.0));
    return {barNumber, x, step};
}

}  // namespace

void Engine::updateVowelSequence() {
    VowelSteps& v = vowelSteps_;
    const double bar = transport_.beatsPerBar;
    if (bar != v.barLength) {
        v.barLength = bar;
        v.stepCount = static_cast<int>(std::clamp(std::ceil(4.0 * bar - 0.000001), 1.0, double{kMaxSteps}));
        v.currentStep = -1;
    }

    const double p = (transport_.running ? transport_.positionBeats : transport_.positionBeats - transport_.originBeats) -
                     transport_.barStartBeats;
    // Inside the span of one step the bar and the step are those of the span's ends (both are
    // monotone in p): only x is worked out.
    double x;
    int step;
    if (p >= v.spanFrom && p <= v.spanTo && bar == v.spanBarLength) {
        x = 4.0 * std::max(0.0, p - v.spanBar * bar);
        step = v.spanStep;
    } else {
        const StepPlace place = stepPlace(p, bar, v.stepCount);
        x = place.x;
        step = place.step;
        if (std::isfinite(p) && std::isfinite(x)) noteStepSpan(p, place.barNumber, step);
    }

    if (step != v.currentStep) {
        v.restStep = -1;
        const int oldLast = v.lastStep;
        const int oldCurrentOctave = v.currentOctaveStep;
        const int oldPreviousOctave = v.previousOctaveStep;
        v.lastStep = v.currentStep = step;
        v.currentCode = vowelCodeAt(v.pattern, step, v.stepCount);
        v.previousCode = vowelCodeAt(v.pattern, step - 1, v.stepCount);
        v.currentOctaveStep = vowelStepOctave(v.pattern, v.octaves, step, v.stepCount);
        v.previousOctaveStep = vowelStepOctave(v.pattern, v.octaves, step - 1, v.stepCount);
        if (v.octavesChanged) {
            const bool same = step == oldLast;
            if ((same && v.currentOctaveStep != oldCurrentOctave) ||
                (same && v.glideProgress < 1.0f && v.previousOctaveStep != oldPreviousOctave) ||
                (!same && oldLast >= 0 && v.previousOctaveStep != oldCurrentOctave)) {
                vowelRestart_ = true;
            }
        }
    }
    v.octavesChanged = false;
    // The glide into this step has ended and, rising with the position, stays ended for as long
    // as the tempo and Vowel Glide stay: nothing below would change.
    if (step == v.restStep && x >= v.restFrom && transport_.tempoBpm == v.restTempoBpm && v.glide == v.restGlide) {
        return;
    }

    float current = 0.0f;
    float previous = 0.0f;
    float currentOctave = 0.0f;
    float previousOctave = 0.0f;
    float glide = 1.0f;
    if (v.currentCode != 0) {
        current = vowelPosition(v.currentCode);
        // A bar longer than the look-back may leave the step before without a vowel: no glide.
        previous = v.previousCode != 0 ? vowelPosition(v.previousCode) : current;
        currentOctave = static_cast<float>(v.currentOctaveStep);
        previousOctave = static_cast<float>(v.previousOctaveStep);
        if (previous != current || previousOctave != currentOctave) {
            // Vowel Glide times a sixteenth note, at least 5 ms.
            const double glideBeats = std::max(double{v.glide} * 0.25, transport_.tempoBpm * kMinGlideSeconds / 60.0);
            glide = static_cast<float>(sliceFade(x, step, bar, glideBeats));
        }
    }
    if (glide == 1.0f) {
        v.restStep = step;
        v.restFrom = x;
        v.restTempoBpm = transport_.tempoBpm;
        v.restGlide = v.glide;
    }
    const bool hasVowel = v.currentCode != 0;
    if (current != v.currentPosition || previous != v.previousPosition || currentOctave != v.currentOctave ||
        previousOctave != v.previousOctave || glide != v.glideProgress || hasVowel != v.hasVowel) {
        v.currentPosition = current;
        v.previousPosition = previous;
        v.currentOctave = currentOctave;
        v.previousOctave = previousOctave;
        v.glideProgress = glide;
        v.hasVowel = hasVowel;
        modulationSettled_ = false;
    }
}

void Engine::noteStepSpan(double p, double barNumber, int step) {
    VowelSteps& v = vowelSteps_;
    if (step == v.spanStep && barNumber == v.spanBar && v.barLength == v.spanBarLength) {
        v.spanFrom = std::min(v.spanFrom, p);
        v.spanTo = std::max(v.spanTo, p);
        return;
    }
    // A new step: its end found once, a little before where the next step starts (the bar's end
    // for the last), and checked.
    v.spanStep = step;
    v.spanBar = barNumber;
    v.spanBarLength = v.barLength;
    v.spanFrom = v.spanTo = p;
    const double bar = v.barLength;
    const double barStart = barNumber * bar;
    const double end = step + 1 < v.stepCount ? barStart + 0.25 * (step + 1) : barStart + bar;
    const double probe = end - (std::fabs(end) + bar) * 1e-9;
    if (probe <= p) return;
    const StepPlace there = stepPlace(probe, bar, v.stepCount);
    if (there.step == step && there.barNumber == barNumber && std::isfinite(there.x)) v.spanTo = probe;
}

}  // namespace formant
