// What the render scene takes from the current theme: the models' ten colours, the name's height
// and the sonogram's palette. Main thread only, like the theme, except sharedModelTheme.
#pragma once

#include "dorv/ui/canvas/Color.h"
#include "editor/scene/ModelColours.h"
#include "editor/scene/ModelViews.h"

namespace editor {

// The theme values the models are drawn with.
struct ModelTheme {
  ModelColours colours = defaultModelColours();
  float nameHeight = kDefaultNameHeight;  // kNameHeight
  int generation = 0;                     // counts the theme's changes
};

ModelColours themeModelColours();
// The 3D name's height in editor pixels (kNameHeight).
float nameHeight();
// The models' theme values in force.
ModelTheme modelTheme();

// A copy of the models' theme values for any thread, as the last theme read or change left them:
// the theme's writers renew it (shareModelTheme, main thread) under a lock of its own, so no other
// thread reads the theme itself.
ModelTheme sharedModelTheme();
void shareModelTheme();
// The sonogram's colour at t (0..1): the output spectrum's ramp, opaque.
dorv::ui::Color spectrumColourAt(float t);

}  // namespace editor
