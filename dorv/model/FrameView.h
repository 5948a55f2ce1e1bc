// The view's own part of the Frame record: what a view alone decides, with prepare's clamps.
//
// Any thread, no allocation.
#pragma once

#include "dorv/model/FrameRecords.h"
#include "dorv/model/ModelView.h"

namespace dorv {

// Writes, from clampedView(view): viewProjection (jittered) and its inverse (the identity when
// singular), eye and exposure, the sky, ground, zenith, horizon and nadir colours with the sun's
// halo and disc cosine (2 without a disc), fract(time) in shadowTexel.z, fog, temporal.x and .y,
// environment (its irradiance zeroed when the environment is off), occlusion, haze, volume.x, .y,
// .w and reflect. Leaves untouched what the lights, shadows, clusters, sky irradiance,
// reflections and the previous frame give: sky.w, shadowTexel.x and .y, cascadeSplits, the shadow
// matrices and params, sun, sunColor, temporal.z, bakedLights, clusterView, clusterGrid, a live
// environment's irradiance, previousViewProjection, reflections, volume.z, volumeLights,
// shadowSlots and maskLights.
void fillFrameView(Frame& frame, const ModelView& view);

} // namespace dorv
