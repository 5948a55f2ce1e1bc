#include "editor/scene/ModelColours.h"

namespace editor {

ModelColours defaultModelColours() {
  using dorv::ui::Color;
  return {
      .knobCap = Color::fromHsl(282.2f, 4.0f, 27.7f, 1),
      .mouthLips = Color::fromHsl(276.1f, 76.5f, 53.0f, 1),
      .mouthInside = Color::fromHsl(280.5f, 8.1f, 8.2f, 1),
      .mouthTongue = Color::fromHsl(330.9f, 52.4f, 42.3f, 1),
      .rimLight = Color::fromHsl(261.71f, 100.0f, 85.07f, 1),
      .skyLight = Color::fromHsl(277.5f, 2.3f, 30.1f, 1),
      .groundLight = Color::fromHsl(279.6f, 2.6f, 16.9f, 1),
      .nameViolet = Color::fromHsl(271.9f, 100.0f, 73.3f, 1),
      .namePink = Color::fromHsl(331.9f, 100.0f, 72.7f, 1),
      .track = Color::fromHsl(280.8f, 5.9f, 23.3f, 1),
  };
}

} // namespace editor
