// Every message the model reader may give, spelled as the reader gives it.
#pragma once

#include <array>
#include <string_view>

namespace model_messages {

inline constexpr std::array<std::string_view, 57> kAll = {
    "Not a DORVMDL1 or DORVMDL2 model",
    "Invalid section table",
    "Section out of bounds",
    "Section repeated",
    "Section cannot be filtered",
    "Textures given twice",
    "Model counts are too large",
    "Invalid texture size",
    "Model size does not match its header",
    "Skin vertices must match the vertices",
    "Surface vertices must match the vertices",
    "Indices must be 16 or 32 bits",
    "Section size does not match its count",
    "Model ranges overlap too much",
    "Vertex values must be finite",
    "Vertex texture layer out of range",
    "Skin weights must be finite",
    "Invalid surface vertex",
    "Morph deltas must be finite",
    "Material name out of bounds",
    "Material factors must be finite",
    "Material texture layer out of range",
    "Invalid primitive material flags",
    "Skinned primitive without skin vertices",
    "Surface maps without surface vertices",
    "Primitive material out of range",
    "Primitive range out of bounds",
    "Index outside its primitive's vertices",
    "Skinned vertices need weights",
    "Mesh name out of bounds",
    "Invalid mesh",
    "Primitives must match their mesh's morph targets",
    "Node name out of bounds",
    "Node parents must precede their children",
    "Node mesh out of range",
    "Node skin out of range",
    "Node weights must match its mesh's morph targets",
    "Node transforms must be finite",
    "Node rotations must not be zero",
    "Invalid light",
    "Skin name out of bounds",
    "Invalid skin",
    "Invalid joint",
    "Invalid joint index",
    "Animation name out of bounds",
    "Invalid animation",
    "Invalid animation channel",
    "Weights channel without morph targets",
    "Animation values out of bounds",
    "Animation keys must be finite",
    "Animation times must not decrease",
    "Animation rotations must not be zero",
    "Morph weights must be finite",
    "Texture images expand too far",
    "Texture image out of bounds",
    "Invalid texture image",
    "Dorv was built without WebP",
};

inline bool known(std::string_view message) {
  for (const std::string_view m : kAll) {
    if (m == message) {
      return true;
    }
  }
  return false;
}

} // namespace model_messages
