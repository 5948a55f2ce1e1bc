// The view's lights as the frame's GPU data: light slots, Light records, the Frame's light
// fields (light count, live count, bakedLights, sun, volume lights), the shadow-mask channels with
// their shadowSlots bytes, and the packing of cluster words for upload.
//
// Any thread, no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dorv/model/FrameRecords.h"
#include "dorv/model/ModelView.h"

namespace dorv {

using LightSlots = std::array<uint32_t, Frame::kMaxLights>;

// The view's lights in slot order: indices into `lights`, sorted by bakedId ascending, ties by
// index (live lights first), of which the first min(count, 256) get slots. Returns that count.
uint32_t lightSlots(std::span<const SceneLight> lights, LightSlots& slots);

// The Light record of one light (its shadow fields say "no shadow": -1, 0, 0, 0).
Light makeLight(const SceneLight& light, const ModelView& view);

// Writes sky.w (the slot count), temporal.z (the live lights among them), bakedLights (entry b =
// 1 + the last slot whose bakedId is b, for b in 1..255), sun and sunColor (from the first
// directional light in the view's own order; all 0 without one), volumeLights and volume.z (slots
// with haze above 0, at most 8, while the view's hazeDensity is above 0). `slots` are the
// view's slots from lightSlots.
void fillFrameLights(Frame& frame, const ModelView& view, std::span<const uint32_t> slots);

// Byte `slot` of shadowSlots (slot below 256; others are ignored and read as 0).
void setShadowSlot(Frame& frame, uint32_t slot, uint8_t value);
uint8_t shadowSlot(const Frame& frame, uint32_t slot);

// Assigns up to 16 shadow-mask channels, first to the slots with a shadow view (shadow.x >= 0),
// then to those without one whose contactReach (color.w) is above 0, each in slot order; writes
// shadowSlots and maskLights (both cleared first). `lights` are the Light records in slot order.
void fillMaskChannels(Frame& frame, std::span<const Light> lights);

// Packs whole clusters (8 words each, kClusterCount of them) into clusterWords(lightCount) words
// each, as uploaded. Returns the number of words written: 0 without lights, or when either span is
// too short (nothing written then).
uint32_t packClusterWords(std::span<const uint32_t> clusters, uint32_t lightCount,
                          std::span<uint32_t> out);

} // namespace dorv
