// Rendering must never allocate: every operator new of this test executable is counted while
// a scope is open.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "EngineFixture.h"
#include "engine/ParamTable.h"

namespace {

// Shared by the replaced operators below, which serve the whole process, so both are atomic: any
// thread may allocate while a scope is open.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// This form must report failure as null: a bad_alloc leaving a noexcept function would end the
// process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace formant {
namespace {

// Zeroes the count before counting starts. Scopes can't nest: an inner one restarts the count, and
// its end stops counting for the outer one too.
struct CountAllocations {
    CountAllocations() {
        allocations = 0;
        counting = true;
    }
    ~CountAllocations() { counting = false; }
};

// Shows that the replaced operators are really in use; otherwise the zero expected in the next
// test would prove nothing.
TEST(EngineAllocation, CounterSeesAnAllocation) {
    long seen = 0;
    {
        CountAllocations scope;
        auto* p = new int(3);
        // Copied inside the scope and compared after it, so that whatever the test macro allocates
        // stays out of the count.
        seen = allocations;
        delete p;
    }
    EXPECT_EQ(seen, 1);
}

TEST(EngineAllocation, TenSecondsOfRenderingWhileEveryParameterSweepsAllocateNothing) {
    Engine engine;
    applyDefaults(engine);
    ASSERT_TRUE(engine.prepare(48000));
    StereoBlock in(256);
    StereoBlock out(256);
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    const int blocks = 48000 * 10 / 256;
    long seen = 0;
    {
        CountAllocations scope;
        for (int b = 0; b < blocks; ++b) {
            // Each block moves one parameter to a new point of its range, all of them in turn.
            const ParamInfo& row = kParams[static_cast<std::size_t>(b) % kParams.size()];
            const double share = 0.5 + 0.5 * std::sin(0.37 * b);
            engine.setParameter(row.id, row.minimum + share * (row.maximum - row.minimum));
            // Plays for 40 blocks of every 50, then stops for 10. The position advances as at 120
            // BPM while the tempo passed cycles from 120 to 126, so the two often disagree.
            engine.setTransport(b % 50 < 40, b * 256 * 2.0 / 48000.0, 120.0 + b % 7, 0.0, 0.0, true);
            for (std::size_t i = 0; i < in.size(); ++i) {
                in.left[i] = std::sin(0.03f * static_cast<float>(i + static_cast<std::size_t>(b) * 256));
                in.right[i] = (i / 16) % 2 ? 0.7f : -0.7f;
            }
            engine.render(inputs, outputs, 0, 256);
            if (b % 100 == 99) engine.reset();
        }
        seen = allocations;
    }
    EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace formant
