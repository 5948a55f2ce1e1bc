// Reading the editor's embedded model files and what the model layer asks of each before it
// takes it. A model that fails is dropped with its fixed message; the others go on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dorv/model/Model.h"

namespace editor {

// The reader without keeping encoded images. On failure nothing, and `message` (when given) is
// "Plimb editor: the <name> model: " and the reader's sentence.
std::optional<dorv::Model> parseEmbeddedModel(std::span<const std::uint8_t> bytes,
                                              std::string_view name,
                                              std::string* message = nullptr);

// One mesh with five morph weights whose extras, white space removed, hold
// "targetNames":["A","E","I","O","U"], and a node that shows mesh 0.
bool mouthModelFits(const dorv::Model& model);
// The materials "Knob Cap" and "Knob Pointer".
bool knobModelFits(const dorv::Model& model);
// One mesh, and the materials "Name Letters" and "Name Edge".
bool nameModelFits(const dorv::Model& model);

inline constexpr std::string_view kMouthMisfit =
    "Plimb editor: the mouth model hasn't a target for each vowel";
inline constexpr std::string_view kKnobMisfit =
    "Plimb editor: the knob model hasn't its cap and pointer materials";
inline constexpr std::string_view kNameMisfit =
    "Plimb editor: the name model hasn't one mesh with its letters and edge materials";

// Parses the model called `name` ("mouth", "knob" or "name") and runs its check. On failure
// nothing, and `message` (when given) holds the reader's or the check's message.
std::optional<dorv::Model> loadEmbeddedModel(std::span<const std::uint8_t> bytes,
                                             std::string_view name, std::string* message = nullptr);

}  // namespace editor
