// Stereo look-ahead limiter: the gain reaches its lowest by the time a loud frame leaves the
// delay, so the output stays within the ceiling without clipping, at L - 1 frames of delay.
// Sizes in prepare, never in process; process neither allocates nor throws.
#pragma once

#include <cstdint>
#include <vector>

namespace formant {

class LookaheadLimiter {
public:
    // Sizes the delays for a look-ahead of `lookahead` frames (at least 1) and a 100 ms
    // release at the sample rate, then resets. Until prepared the limiter does nothing.
    void prepare(std::uint32_t lookahead, double sampleRate);

    // Delays to 0, gains to 1, ceilings to none.
    void reset();

    // Limits one frame in place to the ceiling gain (+infinity: no limit, only the delay).
    // A non-finite sample silences the frame.
    void process(float& left, float& right, float ceiling);
    // process for frames 0 .. frames - 1 of two channels, in place, at one ceiling; the frames at
    // rest take a tight loop. Returns the lowest output gain of those frames (+infinity for none).
    float processBlock(float* left, float* right, std::uint32_t frames, float ceiling);

    std::uint32_t lookahead() const { return lookahead_; }
    // The gain applied to the frame that just left.
    float outputGain() const { return state_.outputGain; }

private:
    // What changes frame by frame, apart from the rings: process works on a copy in registers.
    struct State {
        std::uint32_t head = 0;  // the queue's oldest entry
        std::uint32_t tail = 0;  // one past its newest
        std::uint32_t write = 0;
        // Frames in a row with the gain at 1 (counted up to L): once the whole look-ahead is at
        // rest, frames under the ceiling only pass the delay.
        std::uint32_t restFrames = 0;
        double smoothed = 1.0;
        double runningSum = 0.0;
        float outputGain = 1.0f;
        std::uint64_t sample = 0;
    };
    // One frame of process on state s (lookahead_ above 0).
    [[gnu::always_inline]] inline void step(State& s, float& left, float& right, float ceiling);

    std::uint32_t lookahead_ = 0;
    double release_ = 0.0;
    std::vector<float> left_;
    std::vector<float> right_;
    std::vector<float> ceilings_;
    std::vector<double> gainHistory_;
    // Sliding minimum of the target gains: a monotonic queue in a ring of L + 1 entries.
    std::vector<float> queueGain_;
    std::vector<std::uint64_t> queueSample_;
    State state_;
};

}  // namespace formant
