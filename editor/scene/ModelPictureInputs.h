// What the model layer's picture is drawn from, and the pure decisions the layer's draw makes on
// it: the picture's size for a pixel ratio, whether anything changed since the last picture, and
// whether the name's letters need colouring again.
#pragma once

#include <array>
#include <optional>

#include "editor/scene/ModelColours.h"
#include "editor/scene/ModelViews.h"

namespace editor {

struct ModelPictureInputs {
  std::array<float, 5> weights{};  // the mouth's morph weights, A E I O U
  std::array<KnobInstance, kKnobSlots> knobs{};
  int themeGeneration = 0;
  ModelColours colours{};
  float nameHeight = kDefaultNameHeight;  // kNameHeight
  bool operator==(const ModelPictureInputs&) const = default;
};

// The picture in pixels at a pixel ratio: round(240 ratio) x round(368 ratio), halves away from
// zero; the supersampled target is three times each.
struct PictureSize {
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PictureSize&) const = default;
};
PictureSize pictureSize(float ratio);

// True when the picture must be drawn again: there is no last picture or any input differs.
bool pictureChanged(const std::optional<ModelPictureInputs>& last, const ModelPictureInputs& now);

// The two colours the letters were last coloured with (violet, pink), nothing before the first.
using NameColours = std::array<dorv::ui::Color, 2>;
// True when the name's letters must be coloured (and uploaded) again.
bool nameNeedsColour(const std::optional<NameColours>& coloured, const ModelColours& colours);

}  // namespace editor
