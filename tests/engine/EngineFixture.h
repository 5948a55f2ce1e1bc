// Applying the parameter table's defaults to an engine, as the plug-in does at creation, and the
// values the engine tests share.
#pragma once

#include <limits>

#include "StereoBlock.h"
#include "engine/Engine.h"
#include "engine/ParamTable.h"

namespace formant {

// The sample rate the engine tests run at.
inline constexpr double kRate = 48000.0;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline void applyDefaults(Engine& engine) {
    for (const ParamInfo& row : kParams) engine.setParameter(row.id, row.defaultValue);
}

// An engine with the table's defaults, prepared at kRate.
inline Engine preparedEngine() {
    Engine engine;
    applyDefaults(engine);
    engine.prepare(kRate);
    return engine;
}

}  // namespace formant
