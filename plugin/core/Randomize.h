// Random sounds for the editor's randomize action: the whole sound or only its Repeat part. The
// mix, output, limiter and switch settings stay; modulation is rare (one depth in five) and
// moderate; the Cutoff is placed so that its modulation stays inside a useful range for the
// filter mode. Pure functions; any thread; never allocate.
#pragma once

#include <cstdint>
#include <random>

#include "engine/Sound.h"

namespace core {

// Whether randomize may change the parameter with this id. Never: Repeat, Limiter, Limiter
// Ceiling, Mix, the bypass switches, Oversampling, Output Level, Repeat Pattern, Filter Bite,
// Sub, the vowel step settings and the depths of Formant 1 to 3. With repeatOnly, only the
// "Repeat" section and the depths that modulate it, except Repeat Mix and its two depths.
bool isRandomized(bool repeatOnly, std::uint32_t id);

// A random sound made from values: the rows isRandomized selects are drawn anew, the others
// copied. The generator's outputs are used in a fixed order (rows in table order, Cutoff last),
// so a seeded generator gives the same sound every time.
formant::Sound makeRandomSound(const formant::Sound& values, std::mt19937& generator,
                               bool repeatOnly);

}  // namespace core
