// A sound: the 74 parameter values in kParams row order, the Init sound, and the sound tools'
// way of applying a list of changes. Pure functions; callable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/ParamTable.h"

namespace formant {

using Sound = std::array<double, kParamCount>;

// One value for one parameter id.
struct ParamChange {
  std::uint32_t id;
  double value;
};

// Writes the Init sound (every row at its default), then each override in list order to its
// id's row, as it is (no clamping). An override whose id has no row is skipped.
void initSound(Sound& out, std::span<const ParamChange> overrides = {});
Sound initSound(std::span<const ParamChange> overrides);
Sound initSound();

// Starting from base, writes each change to its id's row in list order (ids without a row are
// skipped; a later change of the same id wins). Then, when the changes set the Repeat Rate
// (rateGiven): Repeat Triplet becomes 1 when the rate's text named a triplet; otherwise it
// becomes tripletSet when the same call set Repeat Triplet itself, else 0. Without rateGiven,
// Repeat Triplet is left as the changes made it.
Sound applySettings(std::span<const ParamChange> changes, bool rateGiven, bool rateTriplet,
                    std::optional<double> tripletSet, const Sound& base);

// The same, as the sound tools collect it.
struct AppliedSettings {
  std::vector<ParamChange> changes;   // in the order given
  bool rateGiven = false;             // a Repeat Rate was given
  std::optional<bool> rateTriplet;    // the rate text said triplet (true) or straight (false)
  bool explicitTriplet = false;       // a Repeat Triplet value was given on its own
};
Sound applySettings(const Sound& base, const AppliedSettings& settings);

}  // namespace formant
