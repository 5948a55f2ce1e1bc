// The ten theme colours the editor's 3D models are drawn with, and the default theme's values.
#pragma once

#include "dorv/ui/canvas/Color.h"

namespace editor {

// In the order the model layer takes them from the theme.
struct ModelColours {
  dorv::ui::Color knobCap;      // kKnobCap
  dorv::ui::Color mouthLips;    // kMouthLips
  dorv::ui::Color mouthInside;  // kMouthInside
  dorv::ui::Color mouthTongue;  // kMouthTongue
  dorv::ui::Color rimLight;     // kRimLight
  dorv::ui::Color skyLight;     // kSkyLight
  dorv::ui::Color groundLight;  // kGroundLight
  dorv::ui::Color nameViolet;   // kNameViolet
  dorv::ui::Color namePink;     // kNamePink
  dorv::ui::Color track;        // kTrack
  bool operator==(const ModelColours&) const = default;
};

// The model colours of the default theme (Umbra).
ModelColours defaultModelColours();

} // namespace editor
