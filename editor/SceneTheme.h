// What the render scene takes from the current theme: the models' ten colours, the name's height
// and the sonogram's palette. Main thread only, like the theme.
#pragma once

#include "dorv/ui/Color.h"
#include "editor/scene/ModelColours.h"

namespace editor {

ModelColours themeModelColours();
// The 3D name's height in editor pixels (kNameHeight).
float nameHeight();
// The sonogram's colour at t (0..1): the output spectrum's ramp, opaque.
dorv::ui::Color spectrumColourAt(float t);

}  // namespace editor
