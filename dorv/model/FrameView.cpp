#include "dorv/model/FrameView.h"

#include <cmath>

namespace dorv {
void fillFrameView(Frame& frame, const ModelView& given) {
  const ModelView view = clampedView(given);
  frame.viewProjection = jittered(view.viewProjection, view.jitter[0], view.jitter[1]);
  if (!inverse(frame.viewProjection, frame.inverseViewProjection)) {
    frame.inverseViewProjection = kIdentity4;
  }
  frame.eye = withW(view.eye, view.exposure);
  frame.sky = withW(view.sky, frame.sky[3]);
  frame.ground = withW(view.ground, 0);
  const float phase = std::isfinite(view.time) ? view.time - std::floor(view.time) : 0.0f;
  frame.shadowTexel[2] = phase;
  frame.shadowTexel[3] = 0;

  frame.zenith = withW(view.zenith, 0);
  frame.horizon = withW(view.horizon, view.sunHalo);
  frame.nadir = withW(view.nadir, view.sunDisc > 0 ? std::cos(view.sunDisc) : 2.0f);
  frame.fog = {view.fogDensity, view.fogHeight, view.fogFalloff, view.fogMaximum};
  frame.temporal = {view.mipBias, view.reactive ? 1.0f : 0.0f, frame.temporal[2], 0};

  // The environment cube's last mip that rough surfaces read: its 64 texels halve six times.
  frame.environment = {view.environmentStrength, 6, 0, 0};
  if (view.environmentStrength <= 0) {
    for (Vec4& coefficient : frame.irradiance) coefficient = {};
  }
  frame.occlusion = {view.occlusionMap != nullptr ? 1.0f : 0.0f, view.bounceStrength,
                     view.surfaces != nullptr ? 1.0f : 0.0f, view.bakedOcclusion};

  frame.haze = {view.hazeDensity, view.hazeHeight, view.hazeFalloff, view.hazePhase};
  frame.volume = {view.volumeDistance, float(view.volumeSteps), frame.volume[2], view.volumeStart};
  frame.reflect = {view.reflectStrength, view.reflectDistance, float(view.reflectSteps),
                   view.reflectThickness};
}

} // namespace dorv
