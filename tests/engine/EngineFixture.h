// Applying the parameter table's defaults to an engine, as the plug-in does at creation.
#pragma once

#include "StereoBlock.h"
#include "engine/Engine.h"
#include "engine/ParamTable.h"

namespace formant {

inline void applyDefaults(Engine& engine) {
    for (const ParamInfo& row : kParams) engine.setParameter(row.id, row.defaultValue);
}

}  // namespace formant
