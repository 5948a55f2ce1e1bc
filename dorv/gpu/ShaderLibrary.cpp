#include "dorv/gpu/ShaderLibrary.h"

#include <array>

#include "dorv/gpu/ShaderSources.h"

namespace dorv {

namespace {

struct Include {
  std::string_view module;
  std::string_view included;
};

// Skinning is shared by the shading and the shadow passes.
constexpr std::array<Include, 2> kIncludes{{
    {"model.wgsl", "model-skin.wgsl"},
    {"model-shadow.wgsl", "model-skin.wgsl"},
}};

const ShaderSource* find(std::string_view name) {
  for (const ShaderSource& entry : shaderSources()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string_view ShaderLibrary::source(std::string_view name) {
  const ShaderSource* entry = find(name);
  return entry ? entry->text : std::string_view();
}

std::vector<std::string_view> ShaderLibrary::includes(std::string_view name) {
  const ShaderSource* entry = find(name);
  if (!entry) return {};
  std::vector<std::string_view> list;
  for (const Include& include : kIncludes) {
    if (include.module == name) list.push_back(include.included);
  }
  list.push_back(entry->name);
  return list;
}

std::string ShaderLibrary::compose(std::string_view name) {
  std::string text;
  bool first = true;
  for (std::string_view module : includes(name)) {
    if (!first) text += '\n';
    text += source(module);
    first = false;
  }
  return text;
}

std::vector<std::string_view> ShaderLibrary::names() {
  std::vector<std::string_view> list;
  for (const ShaderSource& entry : shaderSources()) list.push_back(entry.name);
  return list;
}

}  // namespace dorv
