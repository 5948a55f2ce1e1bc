// Four floats (and two doubles) in one SSE2 register (the x86-64 baseline, so every x86-64
// processor runs it), with the few operations the engine's stereo stages need, two tanh approximations on them, a
// log10 approximation for the envelope follower's level, and std::floor without a library call.
// Header only; no allocation.
#pragma once

#if !defined(__SSE2__) && !defined(_M_X64)
#error "the engine is built for x86-64 (SSE2)"
#endif
#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace formant {

struct Float4 {
    __m128 v;

    Float4() : v(_mm_setzero_ps()) {}
    explicit Float4(__m128 x) : v(x) {}
    explicit Float4(float x) : v(_mm_set1_ps(x)) {}
    Float4(float a, float b, float c, float d) : v(_mm_setr_ps(a, b, c, d)) {}

    static Float4 load(const float* p) { return Float4(_mm_loadu_ps(p)); }
    void store(float* p) const { _mm_storeu_ps(p, v); }
    float first() const { return _mm_cvtss_f32(v); }
    // Lanes 0 and 1 from p[0], p[1]; the others 0. One 8-byte read, which needs no alignment
    // beyond the floats' own (hence the copy rather than a cast to a double pointer).
    static Float4 loadLow(const float* p) {
        double pair;
        std::memcpy(&pair, p, sizeof pair);
        return Float4(_mm_castpd_ps(_mm_set_sd(pair)));
    }
    // p[0], p[1] in lanes 0 and 1 and again in lanes 2 and 3.
    static Float4 loadLowTwice(const float* p) {
        return Float4(_mm_castpd_ps(_mm_load1_pd(reinterpret_cast<const double*>(p))));
    }
    // Lanes 0 and 1 to p[0], p[1].
    void storeLow(float* p) const { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }

    friend Float4 operator+(Float4 a, Float4 b) { return Float4(_mm_add_ps(a.v, b.v)); }
    friend Float4 operator-(Float4 a, Float4 b) { return Float4(_mm_sub_ps(a.v, b.v)); }
    friend Float4 operator*(Float4 a, Float4 b) { return Float4(_mm_mul_ps(a.v, b.v)); }
    friend Float4 operator/(Float4 a, Float4 b) { return Float4(_mm_div_ps(a.v, b.v)); }
    Float4& operator+=(Float4 b) { return *this = *this + b; }
};

// Two doubles in one SSE2 register: the two channels of the f64 stages, one operation for both.
struct Double2 {
    __m128d v;

    Double2() : v(_mm_setzero_pd()) {}
    explicit Double2(__m128d x) : v(x) {}
    explicit Double2(double x) : v(_mm_set1_pd(x)) {}

    // Both lanes from two floats p[0], p[1], and back (rounded to float).
    static Double2 fromFloats(const float* p) { return Double2(_mm_cvtps_pd(Float4::loadLow(p).v)); }
    void storeFloats(float* p) const { Float4(_mm_cvtpd_ps(v)).storeLow(p); }

    friend Double2 operator+(Double2 a, Double2 b) { return Double2(_mm_add_pd(a.v, b.v)); }
    friend Double2 operator-(Double2 a, Double2 b) { return Double2(_mm_sub_pd(a.v, b.v)); }
    friend Double2 operator*(Double2 a, Double2 b) { return Double2(_mm_mul_pd(a.v, b.v)); }
    friend Double2 operator/(Double2 a, Double2 b) { return Double2(_mm_div_pd(a.v, b.v)); }

    Double2(double low, double high) : v(_mm_setr_pd(low, high)) {}
    double low() const { return _mm_cvtsd_f64(v); }
    double high() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

// Per lane, correctly rounded like std::sqrt: the same bits as two scalar calls.
inline Double2 sqrt(Double2 a) { return Double2(_mm_sqrt_pd(a.v)); }

inline Float4 abs(Float4 a) { return Float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)); }

// Per lane: a < b ? ifLess : otherwise.
inline Float4 selectLess(Float4 a, Float4 b, Float4 ifLess, Float4 otherwise) {
    const __m128 less = _mm_cmplt_ps(a.v, b.v);
    return Float4(_mm_or_ps(_mm_and_ps(less, ifLess.v), _mm_andnot_ps(less, otherwise.v)));
}

// Whether every lane of a and b holds the same bits (NaN equals the same NaN, +0 differs from -0).
inline bool sameBits(Float4 a, Float4 b) {
    const __m128i equal = _mm_cmpeq_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v));
    return _mm_movemask_epi8(equal) == 0xffff;
}

// Each of lanes 0 and 1 twice: (a0, a0, a1, a1).
inline Float4 doubleLanes01(Float4 a) { return Float4(_mm_unpacklo_ps(a.v, a.v)); }
// Lane 2 twice, then zeros: (a2, a2, 0, 0).
inline Float4 doubleLane2(Float4 a) { return Float4(_mm_movelh_ps(_mm_unpackhi_ps(a.v, a.v), _mm_setzero_ps())); }

// Pairs in reverse order: (a2, a3, a0, a1).
inline Float4 swapPairs(Float4 a) { return Float4(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(1, 0, 3, 2))); }

// A constant in four lanes, for tables read as memory operands.
struct alignas(16) Lanes {
    float v[4];
    constexpr explicit Lanes(float x) : v{x, x, x, x} {}
    [[gnu::always_inline]] __m128 load() const { return _mm_load_ps(v); }
};

// A table's address hidden from the optimiser, so that its constants are read from memory, one
// operand each. Otherwise GCC builds every vector constant from a scalar, a load and a shuffle,
// again on every call, and spills what it built.
template <class Table>
[[gnu::always_inline]] inline const Table* inMemory(const Table& table) {
    const Table* p = &table;
    asm("" : "+r"(p));
    return p;
}

struct TanhConstants {
    Lanes signBit{-0.0f};
    Lanes series[4]{Lanes(0.021869488f), Lanes(-0.053968254f), Lanes(0.13333334f), Lanes(-0.33333334f)};
    Lanes held{10.0f};
    Lanes twoLog2e{2.8853900817779268f};
    Lanes ln2{0.69314718055994531f};
    Lanes exp[8]{Lanes(1.0f / 5040.0f), Lanes(1.0f / 720.0f), Lanes(1.0f / 120.0f), Lanes(1.0f / 24.0f),
                 Lanes(1.0f / 6.0f),    Lanes(0.5f),           Lanes(1.0f),           Lanes(1.0f)};
    Lanes one{1.0f};
    Lanes two{2.0f};
    Lanes seriesBelow{0.25f};
};
inline constexpr TanhConstants kTanhConstants{};

// tanh with an absolute error below 1e-6 everywhere (tanh(0) is exactly 0, tanh(-x) exactly
// -tanh(x), infinities give +-1 and NaN stays NaN). Below 0.25 in magnitude its Taylor series;
// above, 1 - 2 / (e^2|x| + 1) with e^y as 2^k times a polynomial, |x| held at 10 (where tanh is 1
// to float precision).
[[gnu::always_inline]] inline Float4 tanhApprox(Float4 x) {
    const TanhConstants* c = inMemory(kTanhConstants);
    const __m128 signBit = c->signBit.load();
    const __m128 a = _mm_andnot_ps(signBit, x.v);
    const __m128 x2 = _mm_mul_ps(x.v, x.v);

    // Near 0: x + x^3 (-1/3 + x^2 (2/15 + x^2 (-17/315 + x^2 62/2835))).
    __m128 series = c->series[0].load();
    series = _mm_add_ps(_mm_mul_ps(series, x2), c->series[1].load());
    series = _mm_add_ps(_mm_mul_ps(series, x2), c->series[2].load());
    series = _mm_add_ps(_mm_mul_ps(series, x2), c->series[3].load());
    series = _mm_add_ps(x.v, _mm_mul_ps(_mm_mul_ps(series, x2), x.v));

    // Elsewhere: y = 2|x| log2(e); 2^y = 2^k 2^f with k = round(y), |f| <= 0.5 (NaN stays NaN).
    const __m128 held = _mm_min_ps(c->held.load(), a);
    const __m128 y = _mm_mul_ps(held, c->twoLog2e.load());
    const __m128i k = _mm_cvtps_epi32(y);
    const __m128 f = _mm_mul_ps(_mm_sub_ps(y, _mm_cvtepi32_ps(k)), c->ln2.load());
    // e^f, Taylor to f^7 (relative error below 1e-8 for |f| <= ln 2 / 2).
    __m128 p = c->exp[0].load();
    p = _mm_add_ps(_mm_mul_ps(p, f), c->exp[1].load());
    p = _mm_add_ps(_mm_mul_ps(p, f), c->exp[2].load());
    p = _mm_add_ps(_mm_mul_ps(p, f), c->exp[3].load());
    p = _mm_add_ps(_mm_mul_ps(p, f), c->exp[4].load());
    p = _mm_add_ps(_mm_mul_ps(p, f), c->exp[5].load());
    p = _mm_add_ps(_mm_mul_ps(p, f), c->exp[6].load());
    p = _mm_add_ps(_mm_mul_ps(p, f), c->exp[7].load());
    const __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(k, _mm_set1_epi32(127)), 23));
    const __m128 e = _mm_mul_ps(p, scale);
    const __m128 one = c->one.load();
    const __m128 t = _mm_sub_ps(one, _mm_div_ps(c->two.load(), _mm_add_ps(e, one)));
    const __m128 signedT = _mm_or_ps(t, _mm_and_ps(signBit, x.v));

    const __m128 small = _mm_cmplt_ps(a, c->seriesBelow.load());
    return Float4(_mm_or_ps(_mm_and_ps(small, series), _mm_andnot_ps(small, signedT)));
}

struct RationalTanhConstants {
    Lanes held{9.0f};
    Lanes heldBelow{-9.0f};
    Lanes numerator[4]{Lanes(1.3417873e-8f), Lanes(2.0659909e-5f), Lanes(3.4989172e-3f), Lanes(0.13383915f)};
    Lanes denominator[4]{Lanes(7.8039456e-7f), Lanes(3.2909067e-4f), Lanes(2.5889910e-2f), Lanes(0.46717237f)};
    Lanes one{1.0f};
    Lanes minusOne{-1.0f};
};
inline constexpr RationalTanhConstants kRationalTanhConstants{};

// tanh in half tanhApprox's instructions, with an absolute error below 4e-7 everywhere (tanh(0)
// is exactly 0, tiny x gives x, tanh(-x) exactly -tanh(x), infinities give +-1 and NaN stays
// NaN): x P(x^2) / Q(x^2), P and Q of degree 4 with constant terms 1, fitted to tanh(x) / x over
// |x| <= 9 for the least largest relative error (2.2e-8 before the rounding of floats). |x| is
// held at 9 (where tanh is 1 to float precision) and the result at +-1, which rounding passes
// from about 8 on. Every coefficient is positive, so neither Horner sum cancels.
[[gnu::always_inline]] inline Float4 tanhRational(Float4 x) {
    const RationalTanhConstants* c = inMemory(kRationalTanhConstants);
    // min and max pass a NaN in their second operand through.
    const __m128 h = _mm_max_ps(c->heldBelow.load(), _mm_min_ps(c->held.load(), x.v));
    const __m128 s = _mm_mul_ps(h, h);
    __m128 p = c->numerator[0].load();
    __m128 q = c->denominator[0].load();
    p = _mm_add_ps(_mm_mul_ps(p, s), c->numerator[1].load());
    q = _mm_add_ps(_mm_mul_ps(q, s), c->denominator[1].load());
    p = _mm_add_ps(_mm_mul_ps(p, s), c->numerator[2].load());
    q = _mm_add_ps(_mm_mul_ps(q, s), c->denominator[2].load());
    p = _mm_add_ps(_mm_mul_ps(p, s), c->numerator[3].load());
    q = _mm_add_ps(_mm_mul_ps(q, s), c->denominator[3].load());
    p = _mm_add_ps(_mm_mul_ps(p, s), c->one.load());
    q = _mm_add_ps(_mm_mul_ps(q, s), c->one.load());
    const __m128 t = _mm_div_ps(_mm_mul_ps(h, p), q);
    return Float4(_mm_max_ps(c->minusOne.load(), _mm_min_ps(c->one.load(), t)));
}

inline float tanhApprox(float x) { return tanhApprox(Float4(x)).first(); }

// std::floor(x), bit for bit (NaN, infinities and -0 included), without the library call that
// SSE2, lacking a rounding instruction, makes of it: below 2^52 in magnitude through a truncating
// conversion to a 64-bit integer (exact there); from 2^52 on every double is whole already.
inline double floorFast(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) return x;  // 2^52 and above, infinities, NaN
    const double t = static_cast<double>(_mm_cvttsd_si64(_mm_set_sd(x)));
    const double r = t > x ? t - 1.0 : t;
    return r == 0.0 ? x * 0.0 : r;  // a zero keeps x's sign: floor(-0) is -0
}

// log10 of a positive, finite, normal x with a relative error below 1e-6 (absolute below 1e-7
// near 1): x = 2^e m with m in [sqrt 0.5, sqrt 2), ln m = 2 atanh((m - 1) / (m + 1)) by its series.
inline float log10Approx(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Bias the exponent so that m lands in [sqrt 0.5, sqrt 2).
    const std::uint32_t shifted = bits - 0x3f3504f3u;
    const int exponent = static_cast<int>(shifted) >> 23;
    bits = (shifted & 0x007fffffu) + 0x3f3504f3u;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    const float lnM = 2.0f * s * (1.0f + s2 * (1.0f / 3.0f + s2 * (0.2f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f)))));
    return static_cast<float>(exponent) * 0.30102999566398120f + lnM * 0.43429448190325183f;
}

// log10Approx in four lanes, each lane bit for bit the scalar's.
inline Float4 log10Approx(Float4 x) {
    const __m128i bias = _mm_set1_epi32(0x3f3504f3);
    const __m128i shifted = _mm_sub_epi32(_mm_castps_si128(x.v), bias);
    const Float4 exponent(_mm_cvtepi32_ps(_mm_srai_epi32(shifted, 23)));
    const Float4 m(_mm_castsi128_ps(_mm_add_epi32(_mm_and_si128(shifted, _mm_set1_epi32(0x007fffff)), bias)));
    const Float4 one(1.0f);
    const Float4 s = (m - one) / (m + one);
    const Float4 s2 = s * s;
    const Float4 lnM =
        Float4(2.0f) * s *
        (one + s2 * (Float4(1.0f / 3.0f) + s2 * (Float4(0.2f) + s2 * (Float4(1.0f / 7.0f) + s2 * Float4(1.0f / 9.0f)))));
    return exponent * Float4(0.30102999566398120f) + lnM * Float4(0.43429448190325183f);
}

}  // namespace formant
