// Engine::modulated: a modulation target's value at this moment, from the unsmoothed targets
// and a plain (unramped) LFO sawtooth. The Repeat stage reads its per-slice controls with it.
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace formant {

float Engine::modulated(int target) const {
    const auto t = static_cast<std::size_t>(target);
    const float base = base_[t].target;
    const float lfoDepth = lfoDepth_[t].target;
    const float envDepth = envDepth_[t].target;
    if (lfoDepth <= 0.0f && envDepth == 0.0f) return base;
    const double phase = transport_.positionBeats * lfo_.rateCyclesPerBeat;
    const double f = std::max(0.0, phase - std::floor(phase + 0.000001));
    const auto saw = static_cast<float>(2.0 * f - 1.0);
    return std::clamp(saw * lfoDepth + base + envDepth * envelope_.value, 0.0f, 1.0f);
}

}  // namespace formant
