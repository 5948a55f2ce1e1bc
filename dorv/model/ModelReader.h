// parseModel: reads a model file (either version) into a dorv::Model, or refuses it with one
// message.
//
// Any thread; no shared state. Nothing in the file is trusted: every offset, count, index and
// float is checked before use, in a fixed order, and the work beyond the file's own bytes is
// paid from an element budget of 4 * file size + 65,536, so a small file cannot build a huge
// model. Allocates the Model (time and memory proportional to the file's size).
#pragma once

#include "dorv/model/Model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dorv {

// On success returns the Model and empties `error` (when given). On failure returns nothing and
// sets `error` to one fixed sentence ("Section out of bounds"); malformed input never throws.
// `keepImagesEncoded`: encoded images (IMGS) go to Model::images instead of being decoded.
std::optional<Model> parseModel(std::span<const std::uint8_t> file, std::string* error = nullptr,
                                bool keepImagesEncoded = false);

} // namespace dorv
