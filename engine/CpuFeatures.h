// What the processor offers beyond the x86-64 baseline (SSE2), asked once per process.
#pragma once

namespace formant {

// AVX instructions, with the operating system saving their registers (GCC's check covers both).
inline bool cpuHasAvx() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return has;
}

}  // namespace formant
