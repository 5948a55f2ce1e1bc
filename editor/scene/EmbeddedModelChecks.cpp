#include "editor/scene/EmbeddedModelChecks.h"

#include <algorithm>
#include <cctype>

#include "dorv/model/ModelReader.h"

namespace editor {

using dorv::Model;

std::optional<Model> parseEmbeddedModel(std::span<const std::uint8_t> bytes,
                                        std::string_view name, std::string* message) {
  std::string error;
  std::optional<Model> model = dorv::parseModel(bytes, &error, false);
  if (!model && message) {
    *message = "Plimb editor: the " + std::string(name) + " model: " + error;
  }
  return model;
}

bool mouthModelFits(const Model& model) {
  if (model.meshes.size() != 1 || model.meshes[0].weights.size() != 5) return false;
  std::string extras = model.meshes[0].extras;
  std::erase_if(extras, [](unsigned char c) { return std::isspace(c) != 0; });
  // The quoted member name, a colon and the bracketed list: 35 characters.
  constexpr std::string_view kTargets = R"("targetNames":["A","E","I","O","U"])";
  static_assert(kTargets.size() == 35);
  return extras.find(kTargets) != std::string::npos &&
         std::any_of(model.nodes.begin(), model.nodes.end(),
                     [](const Model::Node& node) { return node.mesh == 0; });
}

bool knobModelFits(const Model& model) {
  return model.findMaterial("Knob Cap") >= 0 && model.findMaterial("Knob Pointer") >= 0;
}

bool nameModelFits(const Model& model) {
  return model.meshes.size() == 1 && model.findMaterial("Name Letters") >= 0 &&
         model.findMaterial("Name Edge") >= 0;
}

std::optional<Model> loadEmbeddedModel(std::span<const std::uint8_t> bytes,
                                       std::string_view name, std::string* message) {
  std::optional<Model> model = parseEmbeddedModel(bytes, name, message);
  if (!model) return model;
  const bool fits = name == "mouth"  ? mouthModelFits(*model)
                    : name == "knob" ? knobModelFits(*model)
                                     : nameModelFits(*model);
  if (fits) return model;
  if (message) {
    *message = name == "mouth" ? kMouthMisfit : name == "knob" ? kKnobMisfit : kNameMisfit;
  }
  return std::nullopt;
}

}  // namespace editor
