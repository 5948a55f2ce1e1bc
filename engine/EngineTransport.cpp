// Engine::setTransport, the loop wrap and the grid restart: how the engine follows the host's
// beat position.
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace formant {

// Clearing the last step makes the next stepRepeatGrid call decide afresh whether to trigger. A
// jump must store beatsBeforeJump_ after this call, which zeroes it.
void Engine::restartGrid() {
    lastGridStep_ = kNoGridStep;
    beatsBeforeJump_ = 0.0;
}

// updateModulationAt consumes the flag and ramps the coefficients over about 5 ms; clearing
// modulationSettled_ marks that work as due.
void Engine::noteVowelRestart() {
    if (!vowelSteps_.active) return;
    vowelRestart_ = true;
    modulationSettled_ = false;
}

void Engine::setTransport(bool playing, double positionBeats, double tempoBpm, double loopStartBeats,
                          double loopEndBeats, bool hasBeats) {
    Transport& tr = transport_;
    // A zero, negative or NaN tempo keeps the previous one.
    if (tempoBpm > 0.0) {
        tr.tempoBpm = std::clamp(tempoBpm, Transport::kMinTempoBpm, Transport::kMaxTempoBpm);
        tr.beatsPerSample = tr.tempoBpm / 60.0 / sampleRate_;
    }
    // Equal ends mean no loop to checkLoopWrap.
    tr.loopStartBeats = 0.0;
    tr.loopEndBeats = 0.0;

    if (!playing || !hasBeats || !std::isfinite(positionBeats)) {
        // positionBeats stays, so with a zero origin the stopped grid continues from the same
        // place.
        if (tr.running) tr.originBeats = 0.0;
        tr.running = false;
        tr.beatsSinceTransportCall = 0.0;
        return;
    }

    const double tolerance = tr.beatsPerSample * Transport::kJumpToleranceSamples;
    if (!tr.running) {
        // Starting mid-step waits for the next step instead of triggering late.
        gridRestart_ = true;
        restartGrid();
        noteVowelRestart();
    } else if (std::fabs(positionBeats - tr.positionBeats) > tolerance) {
        gridRestart_ = true;
        restartGrid();
        beatsBeforeJump_ = tr.beatsSinceTransportCall;
        noteVowelRestart();
    }
    tr.running = true;
    tr.positionBeats = positionBeats;

    // A loop counts when both ends are finite and it is longer than the jump tolerance.
    if (std::isfinite(loopStartBeats) && std::isfinite(loopEndBeats) && loopEndBeats - loopStartBeats > tolerance &&
        positionBeats < loopEndBeats) {
        tr.loopStartBeats = loopStartBeats;
        tr.loopEndBeats = loopEndBeats;
        checkLoopWrap();
    }
    tr.beatsSinceTransportCall = 0.0;
}

void Engine::checkLoopWrap() {
    Transport& tr = transport_;
    if (!(tr.loopStartBeats < tr.loopEndBeats)) return;
    // The margin matches the 1e-9 step that wholeStep adds.
    if (tr.loopEndBeats > tr.positionBeats + gridStepBeats_ * 0.000000001) return;
    // Subtracting the length keeps the overshoot: in a loop from 4 to 8, 8.01 becomes 4.01.
    tr.positionBeats -= tr.loopEndBeats - tr.loopStartBeats;
    gridRestart_ = true;
    restartGrid();
    noteVowelRestart();
}

}  // namespace formant
