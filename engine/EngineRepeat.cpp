// The Repeat stage as the render loop calls it. Until the voices are built no slice sounds:
// the input passes unchanged.
#include "engine/Engine.h"

namespace formant {

void Engine::stepRepeatGrid() {}

void Engine::mixRepeat(const float (&x)[2], float (&r)[2]) {
    r[0] = x[0];
    r[1] = x[1];
}

}  // namespace formant
