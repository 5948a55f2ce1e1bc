#include "dorv/model/ModelView.h"

namespace dorv {
namespace {

// Written so that a NaN takes the lower bound.
float atLeast(float value, float low) { return value > low ? value : low; }
float within(float value, float low, float high) {
  return value > high ? high : atLeast(value, low);
}
uint32_t within(uint32_t value, uint32_t low, uint32_t high) {
  return value > high ? high : value < low ? low : value;
}

} // namespace

ModelView clampedView(const ModelView& view) {
  ModelView out = view;
  out.environmentStrength = within(view.environmentStrength, 0, 1);
  out.fogDensity = atLeast(view.fogDensity, 0);
  out.fogFalloff = atLeast(view.fogFalloff, 0);
  out.fogMaximum = within(view.fogMaximum, 0, 1);
  const bool indirect = view.indirectMap != nullptr && view.indirectGeometry != nullptr;
  out.bounceStrength = indirect ? within(view.bounceStrength, 0, 1) : 0;
  out.bakedOcclusion = within(view.bakedOcclusion, 0, 1);
  const bool reflections = view.surfaces != nullptr && view.lastScene != nullptr;
  out.reflectStrength = reflections ? within(view.reflectStrength, 0, 1) : 0;
  out.reflectDistance = atLeast(view.reflectDistance, 0.1f);
  out.reflectThickness = atLeast(view.reflectThickness, 0.01f);
  out.reflectSteps = within(view.reflectSteps, 4u, 64u);
  out.hazeDensity = atLeast(view.hazeDensity, 0);
  out.hazeFalloff = atLeast(view.hazeFalloff, 0);
  out.hazePhase = within(view.hazePhase, -0.95f, 0.95f);
  out.volumeDistance = atLeast(view.volumeDistance, 0.1f);
  out.volumeStart = atLeast(view.volumeStart, 0);
  out.volumeSteps = within(view.volumeSteps, 1u, 128u);
  return out;
}

} // namespace dorv
