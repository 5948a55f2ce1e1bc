// A captured reflection cube that a caller hands to the model renderer through a probe set.
//
// A plain record; the renderer prefilters it into a slot of its reflection cubes when it first
// comes into view and keeps it there while it stays (matched by the set's identity and the
// probe's index in the set).
#pragma once

#include <cstdint>
#include <vector>

namespace dorv {

struct ReflectionProbe {
  float position[3] = {0, 0, 0};  // where the radiance was captured (set space)
  float low[3] = {0, 0, 0};       // the box it applies in (set space)
  float high[3] = {0, 0, 0};
  float fade = 0;                 // metres over which it fades in at the box's edge
  uint32_t edge = 0;              // texels of each cube face
  // edge x edge x 6 texels of four IEEE half floats (RGBA), face after face in the order +x, -x,
  // +y, -y, +z, -z, row after row from the top.
  std::vector<uint16_t> radiance{};
};

} // namespace dorv
