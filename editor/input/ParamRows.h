// The kParams rows that the editor's pointer, drag, sequencer and response code (and their tests)
// read and edit, by name. Constant data.
#pragma once

#include <cstdint>

#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace editor {

// Indexes the table straight by id, with no check of its own. In a constant such as those below,
// an id past the table's end fails to compile; a call with a run-time id must bring one the table
// covers.
constexpr int paramRow(std::uint32_t id) { return formant::kParamRowById[id]; }

// Rows are looked up from ids while compiling, so a reordered kParams moves these constants
// without an edit here, provided kParamRowById is kept in step. Being inline, each is one object
// shared by every source that includes it.
inline constexpr int kRowCutoff = paramRow(formant::kIdCutoff);
inline constexpr int kRowFormantMix = paramRow(formant::kIdFormantMix);
inline constexpr int kRowFormant1 = paramRow(formant::kIdFormant1);
inline constexpr int kRowFormant2 = paramRow(formant::kIdFormant2);
inline constexpr int kRowFormant3 = paramRow(formant::kIdFormant3);
inline constexpr int kRowFormantQ = paramRow(formant::kIdFormantQ);
inline constexpr int kRowFormantGain = paramRow(formant::kIdFormantGain);
inline constexpr int kRowRepeatRate = paramRow(formant::kIdRepeatRate);
inline constexpr int kRowLfoRate = paramRow(formant::kIdLfoRate);
inline constexpr int kRowMix = paramRow(formant::kIdMix);
inline constexpr int kRowVowel = paramRow(formant::kIdVowel);
inline constexpr int kRowEnvRelease = paramRow(formant::kIdEnvRelease);
// Editor::paintBypass uses this as an index into values_ and takes 0.5 or more as on, so values_
// has to stay in kParams row order.
inline constexpr int kRowBypass = paramRow(formant::kIdBypass);
inline constexpr int kRowFilterMode = paramRow(formant::kIdFilterMode);
inline constexpr int kRowFilterBypass = paramRow(formant::kIdFilterBypass);
inline constexpr int kRowFormantBypass = paramRow(formant::kIdFormantBypass);
inline constexpr int kRowFormantShift = paramRow(formant::kIdFormantShift);
inline constexpr int kRowRepeatTriplet = paramRow(formant::kIdRepeatTriplet);
inline constexpr int kRowRepeatCount = paramRow(formant::kIdRepeatCount);
inline constexpr int kRowOutputLevel = paramRow(formant::kIdOutputLevel);
inline constexpr int kRowRepeatPattern = paramRow(formant::kIdRepeatPattern);
inline constexpr int kRowSub = paramRow(formant::kIdSub);
inline constexpr int kRowVowelSteps = paramRow(formant::kIdVowelSteps);
inline constexpr int kRowVowelGlide = paramRow(formant::kIdVowelGlide);
inline constexpr int kRowVowelStepsBypass = paramRow(formant::kIdVowelStepsBypass);
inline constexpr int kRowVowelStepOctaves = paramRow(formant::kIdVowelStepOctaves);

}  // namespace editor
