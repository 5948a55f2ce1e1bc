#include "dorv/model/FrameLights.h"

#include <algorithm>
#include <cmath>

namespace dorv {
namespace {

Vec3 scaledColor(const SceneLight& light, const ModelView& view) {
  const float scale = light.intensity * view.lightScale;
  return {light.color[0] * scale, light.color[1] * scale, light.color[2] * scale};
}

float nonNegative(float value) { return value > 0 ? value : 0.0f; }

} // namespace

uint32_t lightSlots(std::span<const SceneLight> lights, LightSlots& slots) {
  // Insertion into a bounded sorted list: allocation-free, and a light goes after every earlier
  // one with the same bakedId, which keeps ties in list order.
  uint32_t count = 0;
  const auto comesBefore = [&](uint32_t bakedId, uint32_t slotted) {
    return bakedId < lights[slotted].bakedId;
  };
  for (size_t i = 0; i < lights.size(); ++i) {
    const uint32_t bakedId = lights[i].bakedId;
    if (count == Frame::kMaxLights && !comesBefore(bakedId, slots[count - 1])) continue;
    uint32_t* end = slots.data() + count;
    uint32_t* at = std::upper_bound(slots.data(), end, bakedId, comesBefore);
    if (count < Frame::kMaxLights) {
      ++count;
      ++end;
    }
    std::move_backward(at, end - 1, end);
    *at = static_cast<uint32_t>(i);
  }
  return count;
}

Light makeLight(const SceneLight& light, const ModelView& view) {
  const Vec3 color = scaledColor(light, view);
  float range = 0;
  if (light.range > 0) {
    range = light.range;
  } else if (light.kind != SceneLight::kDirectional && view.lightCutoff > 0) {
    // Where exposed radiance falls to the cut-off under the inverse square law.
    const float brightest = std::max({color[0], color[1], color[2]});
    const float radiance = nonNegative(view.exposure) * nonNegative(brightest) / view.lightCutoff;
    range = std::max(0.0001f, std::sqrt(radiance));
  }
  const Vec3 direction = normalize(light.direction);
  const float cosInner = std::cos(light.innerCone), cosOuter = std::cos(light.outerCone);
  const float size = light.kind == SceneLight::kDirectional
                         ? std::sin(std::clamp(nonNegative(light.radius), 0.0f, 1.5f))
                         : nonNegative(light.radius);
  Light out{};
  out.position = {light.position[0], light.position[1], light.position[2], range};
  out.direction = {direction[0], direction[1], direction[2], float(light.kind)};
  out.color = {color[0], color[1], color[2], nonNegative(light.contactReach)};
  out.cones = {std::max(cosInner, cosOuter), cosOuter, size, nonNegative(light.haze)};
  out.shadow = {-1, 0, 0, 0};
  out.extent = {light.extent[0], light.extent[1], light.extent[2], nonNegative(light.rim)};
  return out;
}

void fillFrameLights(Frame& frame, const ModelView& view, std::span<const uint32_t> slots) {
  const std::span<const SceneLight> lights = view.lights;
  const uint32_t count = static_cast<uint32_t>(std::min<size_t>(slots.size(), Frame::kMaxLights));
  frame.sky[3] = float(count);

  const auto live = std::count_if(lights.begin(), lights.end(),
                                  [](const SceneLight& light) { return light.bakedId == 0; });
  frame.temporal[2] = float(std::min<size_t>(size_t(live), count));

  std::fill(std::begin(frame.bakedLights), std::end(frame.bakedLights), 0u);
  for (uint32_t slot = 0; slot < count; ++slot) {
    const uint32_t bakedId = lights[slots[slot]].bakedId;
    if (bakedId >= 1 && bakedId < Frame::kMaxLights) frame.bakedLights[bakedId] = slot + 1;
  }

  frame.sun = {};
  frame.sunColor = {};
  for (const SceneLight& light : lights) {
    if (light.kind != SceneLight::kDirectional) continue;
    const Vec3 toward = normalize(light.direction);
    const Vec3 color = scaledColor(light, view);
    frame.sun = {-toward[0], -toward[1], -toward[2], 1};
    frame.sunColor = {color[0], color[1], color[2], 0};
    break;
  }

  uint32_t volumeLights = 0;
  std::fill(std::begin(frame.volumeLights), std::end(frame.volumeLights), 0u);
  if (view.hazeDensity > 0) {
    for (uint32_t slot = 0; slot < count && volumeLights < Frame::kMaxVolumeLights; ++slot) {
      if (lights[slots[slot]].haze > 0) frame.volumeLights[volumeLights++] = slot;
    }
  }
  frame.volume[2] = float(volumeLights);
}

void setShadowSlot(Frame& frame, uint32_t slot, uint8_t value) {
  if (slot >= Frame::kMaxLights) return;
  uint32_t& word = frame.shadowSlots[slot / 4];
  const uint32_t shift = 8 * (slot % 4);
  word = (word & ~(0xffu << shift)) | (uint32_t(value) << shift);
}

uint8_t shadowSlot(const Frame& frame, uint32_t slot) {
  if (slot >= Frame::kMaxLights) return 0;
  return static_cast<uint8_t>(frame.shadowSlots[slot / 4] >> (8 * (slot % 4)));
}

void fillMaskChannels(Frame& frame, std::span<const Light> lights) {
  std::fill(std::begin(frame.shadowSlots), std::end(frame.shadowSlots), 0u);
  std::fill(std::begin(frame.maskLights), std::end(frame.maskLights), 0u);
  const size_t count = std::min<size_t>(lights.size(), Frame::kMaxLights);
  uint32_t channel = 0;
  const auto assign = [&](bool shadowed) {
    for (uint32_t slot = 0; slot < count && channel < Frame::kMaskChannels; ++slot) {
      const Light& light = lights[slot];
      const bool hasView = light.shadow[0] >= 0;
      if (hasView != shadowed || (!shadowed && !(light.color[3] > 0))) continue;
      setShadowSlot(frame, slot, static_cast<uint8_t>(channel + 1));
      frame.maskLights[channel++] = slot + 1;
    }
  };
  assign(true);
  assign(false);
}

uint32_t packClusterWords(std::span<const uint32_t> clusters, uint32_t lightCount,
                          std::span<uint32_t> out) {
  const uint32_t words = clusterWords(lightCount);
  const uint32_t total = kClusterCount * words;
  if (words == 0 || clusters.size() < size_t(kClusterCount) * kClusterMaxWords ||
      out.size() < total) {
    return 0;
  }
  for (uint32_t cluster = 0; cluster < kClusterCount; ++cluster) {
    std::copy_n(clusters.data() + size_t(cluster) * kClusterMaxWords, words,
                out.data() + size_t(cluster) * words);
  }
  return total;
}

} // namespace dorv
