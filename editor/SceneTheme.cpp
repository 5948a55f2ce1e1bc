/*
 * Copies the theme's current values out for the scene; the sonogram's ramp is asked for over the
 * range 0 to 1, so t goes in as it is.
 */
#include "editor/SceneTheme.h"

#include "editor/LedFace.h"
#include "editor/Theme.h"

namespace editor {

ModelColours themeModelColours() {
  return {.knobCap = kKnobCap,
          .mouthLips = kMouthLips,
          .mouthInside = kMouthInside,
          .mouthTongue = kMouthTongue,
          .rimLight = kRimLight,
          .skyLight = kSkyLight,
          .groundLight = kGroundLight,
          .nameViolet = kNameViolet,
          .namePink = kNamePink,
          .track = kTrack};
}

float nameHeight() { return kNameHeight; }

dorv::ui::Color spectrumColourAt(float t) { return spectrumRampColour(kSpectrumOutput, t, 0, 1); }

}  // namespace editor
