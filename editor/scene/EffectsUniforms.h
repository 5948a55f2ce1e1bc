// What the effects layer works out on the CPU each frame, apart from the GPU: the breath's
// substeps, the sonogram ring rows to upload, the sonogram's head row, and the two uniform blocks
// exactly as the WGSL structs `Sonogram` and `Breath` lay them out. Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>

#include "dorv/ui/canvas/Color.h"
#include "editor/scene/SceneData.h"

namespace editor {

// The longest stretch of simulated time one frame steps (a stalled editor must not make the
// smoke jump), and the substep length it is cut into.
inline constexpr double kBreathMaxStep = 0.05;
inline constexpr double kBreathSubstep = 1.0 / 60.0;

struct BreathSubsteps {
  int count = 0;  // 0: no step this frame
  double dt = 0;  // seconds per substep
};

// The substeps for `step` seconds since the last frame: limited to kBreathMaxStep; no step for a
// step that is 0, negative or not finite.
BreathSubsteps breathSubsteps(double step);

// One stretch of ring rows to upload: rows [firstRow, firstRow + count).
struct RowRange {
  int firstRow = 0;
  int count = 0;
  bool operator==(const RowRange&) const = default;
};

struct RingUpload {
  std::array<RowRange, 2> ranges{};
  int rangeCount = 0;
};

// The ring rows written since `lastCounter` (unsigned, so any jump of 256 rows or more, and a
// counter that ran backwards, is the whole ring). Everything when nothing was uploaded yet.
RingUpload ringUploadRanges(bool uploaded, std::uint64_t lastCounter, std::uint64_t counter);

// The history row the sonogram's front edge shows: (counter - 3) mod 256 plus the fraction,
// computed on the unsigned counter so that counters below 3 wrap to the ring's end.
float sonogramHead(std::uint64_t counter, float fraction);

// The `Sonogram` uniform (560 bytes):
//   offset   0  palette: 33 x vec4f   (linear RGBA, opaque)
//   offset 528  head, rows, depthRows, horizon, narrowing, strength, size, bands (f32 each)
struct SonogramUniform {
  std::array<std::array<float, 4>, 33> palette;
  float head, rows, depthRows, horizon;
  float narrowing, strength, size, bands;
};
static_assert(sizeof(SonogramUniform) == 33 * 16 + 8 * 4);

using SonogramPalette = std::array<dorv::ui::Color, 33>;

// The block for a ring at `counter` with `fraction`, over the palette at t = i / 32.
SonogramUniform packSonogram(const SonogramPalette& palette, std::uint64_t counter,
                             float fraction);

// The `Breath` uniform (80 bytes, five rows of 16):
//   drift, dt, strength, band | centre.xy, mouth.xy | color.rgba
//   | buoyancy, vorticity, velocityKeep, dyeKeep | push, emission, spin, time
struct BreathUniform {
  float drift, dt, strength, band;
  float centre[2], mouth[2];
  float color[4];
  float buoyancy, vorticity, velocityKeep, dyeKeep;
  float push, emission, spin, time;
};
static_assert(sizeof(BreathUniform) == 5 * 16);

// The grid the breath runs on, its cells a side.
inline constexpr int kBreathGrid = 128;

// The block for one frame's substeps of `dt`. A strength, spin or mouth size that is not finite
// counts as 0 (one NaN would spread through the fluid and stay there); the mouth's radii are at
// least 4 cells.
BreathUniform packBreath(const BreathParams& params, double dt);

}  // namespace editor
