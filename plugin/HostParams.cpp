/*
 * Works out at compile time which kParams row each host index stands for, by walking the rows in
 * order and skipping the ids in kHiddenIds.
 */
#include "plugin/HostParams.h"

#include <algorithm>
#include <array>

#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace plugin {
namespace {

using namespace formant;

constexpr std::array<std::uint32_t, 10> kHiddenIds = {
    kIdFormant1Lfo, kIdFormant2Lfo, kIdFormant3Lfo, kIdFormant1Env, kIdFormant2Env,
    kIdFormant3Env, kIdOversampling, kIdRepeatPattern, kIdVowelSteps, kIdVowelStepOctaves};

constexpr bool hidden(std::uint32_t id) {
  return std::find(kHiddenIds.begin(), kHiddenIds.end(), id) != kHiddenIds.end();
}

constexpr std::array<int, kHostParamCount> kVisibleRows = [] {
  std::array<int, kHostParamCount> rows{};
  std::size_t n = 0;
  for (std::size_t r = 0; r < kParamCount; ++r)
    if (!hidden(kParams[r].id)) rows[n++] = static_cast<int>(r);
  return rows;
}();

// Adding a parameter breaks the build until it is hidden or kHostParamCount is raised: 74 - 10 ==
// 64.
static_assert(kParamCount - kHiddenIds.size() == kHostParamCount);

}  // namespace

int hostParamRow(std::uint32_t index) {
  return index < kHostParamCount ? kVisibleRows[index] : -1;
}

// An id without a row is not in kHiddenIds either, so the paramRow test is what rejects it.
bool isHostVisible(std::uint32_t id) { return paramRow(id) != nullptr && !hidden(id); }

}  // namespace plugin
