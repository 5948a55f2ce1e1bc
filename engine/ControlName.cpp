/*
 * Resolves a loosely written control name to a parameter id. Both the request and each parameter
 * name are reduced to lower-case letters and digits before they are compared, and the aliases are
 * tried only after no visible parameter matches.
 */
#include "engine/ControlName.h"

#include <algorithm>
#include <array>

#include "engine/AsciiText.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace formant {

namespace {

constexpr std::array<std::uint32_t, 13> kHiddenControls{
    kIdBypass,     kIdOversampling,     kIdRepeatPattern,    kIdVowelSteps,   kIdVowelGlide,
    kIdVowelStepsBypass, kIdVowelStepOctaves, kIdFormant1Lfo, kIdFormant2Lfo,  kIdFormant3Lfo,
    kIdFormant1Env, kIdFormant2Env,     kIdFormant3Env};

struct Alias {
  std::string_view key;
  std::uint32_t id;
};
// Keys are compared as they stand, so they have to be written in normalised form: "Peak 2" becomes
// "peak2" and finds kIdFormant2.
constexpr std::array<Alias, 7> kAliases{{{"repeats", kIdRepeatCount},
                                         {"peak1", kIdFormant1},
                                         {"peak2", kIdFormant2},
                                         {"peak3", kIdFormant3},
                                         {"shift", kIdFormantShift},
                                         {"release", kIdEnvRelease},
                                         {"ceiling", kIdLimiterCeiling}}};

}  // namespace

std::string normaliseControlName(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name)
    if (isAsciiLetter(c) || isDigit(c)) key.push_back(lowerAscii(c));
  return key;
}

std::optional<std::uint32_t> findControl(std::string_view name) {
  const std::string key = normaliseControlName(name);
  for (const ParamInfo& p : kParams) {
    // Skipping a hidden row does not end the search: later rows and the aliases can still match.
    if (std::find(kHiddenControls.begin(), kHiddenControls.end(), p.id) != kHiddenControls.end()) continue;
    if (normaliseControlName(p.name) == key) return p.id;
  }
  for (const Alias& a : kAliases)
    if (a.key == key) return a.id;
  return std::nullopt;
}

}  // namespace formant
