// formant::EngineHistory: the block in which the engine leaves its LFO, envelope and position
// behind for display, one entry every 32 rendered samples. It belongs to the plug-in, which
// attaches it with Engine::setHistory; the engine only writes into it.
//
// Threads: one writer (the engine, on the audio thread), any number of readers that tolerate
// stale entries. Every field is a relaxed atomic, so a reader sees each value whole; the write
// count is stored with release after its entry, so a reader that loads it with acquire sees
// that entry.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace formant {

struct EngineHistory {
    static constexpr std::uint32_t kEntries = 4096;
    static constexpr std::uint32_t kSamplesPerEntry = 32;

    std::array<std::atomic<float>, kEntries> lfo{};
    std::array<std::atomic<float>, kEntries> envelope{};
    std::array<std::atomic<double>, kEntries> position{};  // beats; position - origin while stopped
    std::array<std::atomic<double>, kEntries> offset{};    // the free-running origin; 0 while playing
    std::atomic<std::uint64_t> writeCount{0};
    std::atomic<std::uint64_t> sampleCounter{0};  // +1 per rendered sample

    // Back to no entries and sample 0; the entries themselves stay.
    void restart() {
        writeCount.store(0, std::memory_order_release);
        sampleCounter.store(0, std::memory_order_release);
    }
};

}  // namespace formant
