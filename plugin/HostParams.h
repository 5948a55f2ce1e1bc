// Which parameters the host sees: 64 of the 74 rows, in table order. The other ten (the LFO
// and Env depths of Formants 1 to 3, Oversampling, and the three step patterns) are the
// plug-in's own and never automated. Constant data; any thread.
#pragma once

#include <cstdint>

namespace plugin {

inline constexpr std::uint32_t kHostParamCount = 64;

// The kParams row of host parameter index 0..63; -1 for any other index.
int hostParamRow(std::uint32_t index);

// Whether a parameter id is one the host sees (false for ids without a row).
bool isHostVisible(std::uint32_t id);

}  // namespace plugin
