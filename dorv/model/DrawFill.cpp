#include "dorv/model/DrawFill.h"

namespace dorv {
namespace {

int32_t usableLayer(int32_t layer, uint32_t layerCount) {
  return layer >= 0 && uint32_t(layer) < layerCount ? layer : -1;
}

} // namespace

void fillDrawMaterial(Draw& draw, const ModelMaterial* material, uint32_t layerCount) {
  const ModelMaterial neutral;
  const ModelMaterial& m = material != nullptr ? *material : neutral;
  draw.baseColor = {m.baseColor[0], m.baseColor[1], m.baseColor[2], m.baseColor[3]};
  draw.emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 0};
  draw.pbr = {m.roughness, m.metalness, m.normalScale, m.occlusion};
  draw.maps[0] = usableLayer(m.baseColorLayer, layerCount);
  draw.maps[1] = usableLayer(m.normalLayer, layerCount);
  draw.maps[2] = usableLayer(m.metallicRoughnessLayer, layerCount);
  draw.maps[3] = usableLayer(m.emissiveLayer, layerCount);
}

bool sampleProbeSets(std::span<const PlacedProbeSet> sets, const Vec3& point, ProbeCell& out) {
  for (const PlacedProbeSet& placed : sets) {
    if (placed.set == nullptr) continue;
    const float local[3] = {point[0] - placed.origin[0], point[1] - placed.origin[1],
                            point[2] - placed.origin[2]};
    if (sampleIrradianceProbes(*placed.set, local, out)) return true;
  }
  return false;
}

bool fillDrawProbe(Draw& draw, std::span<const PlacedProbeSet> sets, const Vec3& centre) {
  ProbeCell cell;
  if (!sampleProbeSets(sets, centre, cell)) return false;
  for (int k = 0; k < 9; ++k) {
    draw.probe[k] = {cell.coefficients[k][0], cell.coefficients[k][1], cell.coefficients[k][2], 0};
  }
  draw.surface[2] += 1;
  return true;
}

} // namespace dorv
