#include "dorv/model/writer/ModelWriter.h"
#include "tools/plimb-models/Mesh.h"
#include "tools/plimb-models/Models.h"

namespace plimb_models {

std::optional<std::vector<ModelFile>> modelFiles(const std::string& fontPath, std::string* error) {
  std::optional<dorv::Model> name = nameModel(fontPath, error);
  if (!name) {
    return std::nullopt;
  }
  const dorv::Model models[3] = {mouthModel(), knobModel(), std::move(*name)};
  const char* names[3] = {"mouth", "knob", "name"};
  std::vector<ModelFile> files;
  for (int i = 0; i < 3; ++i) {
    std::string why;
    auto bytes = dorv::writeModel(models[i], {}, &why);
    if (!bytes) {
      *error = std::string("the ") + names[i] + " model: " + why;
      return std::nullopt;
    }
    const dorv::Model::Mesh& mesh = models[i].meshes[0];
    files.push_back({names[i], std::move(*bytes), models[i].vertices.size(),
                     triangleCount(models[i]), mesh.boundsMax[0] - mesh.boundsMin[0],
                     mesh.boundsMax[1] - mesh.boundsMin[1]});
  }
  return files;
}

} // namespace plimb_models
