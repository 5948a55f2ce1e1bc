// The editor's three model files (mouth, knob and name), compiled into the plug-in.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace editor {

// The bytes of the model file called `name` ("mouth", "knob" or "name"); empty for any other.
std::span<const std::uint8_t> embeddedModel(std::string_view name);

} // namespace editor
