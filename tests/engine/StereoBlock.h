// Stereo test signals and rendering them through an engine in one call.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Engine.h"

namespace formant {

struct StereoBlock {
    std::vector<float> left;
    std::vector<float> right;
    explicit StereoBlock(std::size_t frames, float value = 0.0f) : left(frames, value), right(frames, value) {}
    std::size_t size() const { return left.size(); }
};

// Renders the block through the engine into a new block.
inline StereoBlock renderBlock(Engine& engine, const StereoBlock& in) {
    StereoBlock out(in.size());
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    engine.render(inputs, outputs, 0, static_cast<std::uint32_t>(in.size()));
    return out;
}

inline void renderSilence(Engine& engine, std::size_t frames) { renderBlock(engine, StereoBlock(frames)); }

}  // namespace formant
