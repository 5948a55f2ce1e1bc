#include "editor/scene/ModelPictureInputs.h"

#include <cmath>

namespace editor {

PictureSize pictureSize(float ratio) {
  if (!std::isfinite(ratio) || ratio <= 0) return {};
  return {int(std::lround(kPictureWidth * ratio)), int(std::lround(kPictureHeight * ratio))};
}

bool pictureChanged(const std::optional<ModelPictureInputs>& last, const ModelPictureInputs& now) {
  return !last || !(*last == now);
}

bool nameNeedsColour(const std::optional<NameColours>& coloured, const ModelColours& colours) {
  return !coloured || (*coloured)[0] != colours.nameViolet || (*coloured)[1] != colours.namePink;
}

}  // namespace editor
