// One undo step: the rows a change touched with their values before and after, and the preset
// state before and after. At most kMaxUndoRecords are kept for undo; redo is not capped.
// Main thread; a value type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/core/PresetState.h"

namespace core {

inline constexpr std::size_t kMaxUndoRecords = 200;

// One row's change inside a record.
struct ParamChange {
  std::int32_t row = 0;
  double before = 0;
  double after = 0;
};

struct UndoRecord {
  std::vector<ParamChange> changes;  // in row order; only rows whose value differs
  PresetState before;
  PresetState after;
  // From a preset load, randomize or another change of the whole sound: undone with quiet sets
  // and one values rescan. Otherwise an edit record: undone as a whole host gesture per row.
  bool wholeSound = false;
};

}  // namespace core
