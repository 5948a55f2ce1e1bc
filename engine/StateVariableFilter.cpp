#include "engine/StateVariableFilter.h"

#include <algorithm>

namespace formant {
namespace {

// tan(atan(x) / factor). Halving the angle needs no transcendental function:
// tan(a / 2) = tan a / (1 + sqrt(1 + tan^2 a)); factors 2 and 4 halve once and twice.
double halveAngle(double x) { return x / (1.0 + std::sqrt(1.0 + x * x)); }

// Two at once. Division and square root are correctly rounded in either form, so each lane has
// the bits of the scalar one.
Double2 halveAngle(Double2 x) {
    const Double2 one(1.0);
    return x / (one + sqrt(one + x * x));
}

[[gnu::always_inline]] inline double tanOfAtanOver(double x, int factor) {
    switch (factor) {
        case 1: return x;
        case 2: return halveAngle(x);
        case 4: return halveAngle(halveAngle(x));
        default: return std::tan(std::atan(x) / factor);
    }
}

[[gnu::always_inline]] inline Double2 tanOfAtanOver(Double2 x, int factor) {
    switch (factor) {
        case 1: return x;
        case 2: return halveAngle(x);
        case 4: return halveAngle(halveAngle(x));
        default: return Double2(tanOfAtanOver(x.low(), factor), tanOfAtanOver(x.high(), factor));
    }
}

// adjustForOversampling's steps, inlined where the factor is a constant. Also gives
// tan(atan(g) / factor) of the g it is called with (the band all-pass needs it), worked out
// beside the pole mapping.
[[gnu::always_inline]] inline void adjust(int factor, double k, double& g, double& kk, double& gWarped) {
    // p and q describe the host-rate filter's pair of poles.
    const double d2 = 2.0 / ((g + k) * g + 1.0);
    const double a = (kk - g * g) * d2;
    const double b = (kk + g * g) * d2;
    const double p = (b - a) / (b + a);
    const double q = (2.0 * p + 2.0) / b - 1.0 - p;
    if (!(p > 0.0) || !(q > 0.0) || !std::isfinite(q)) {
        g = tanOfAtanOver(g, factor);
        gWarped = g;
        return;
    }
    const double s = q * q / 4.0 - p;
    double sum;      // A: the sum of the mapped pole terms
    double product;  // Bp: their product
    if (s < 0.0) {  // complex poles
        const double r = std::sqrt(p);
        const Double2 mapped = tanOfAtanOver(Double2(r, g), factor);
        const double t = mapped.low();
        gWarped = mapped.high();
        sum = (q / r) * t;
        product = t * t;
    } else {
        const double r = std::sqrt(s);
        gWarped = tanOfAtanOver(g, factor);
        const Double2 mapped = tanOfAtanOver(Double2(q / 2.0 - r, q / 2.0 + r), factor);
        const double t1 = mapped.low();
        const double t2 = mapped.high();
        sum = t1 + t2;
        product = t1 * t2;
    }
    const double n = sum + 1.0 + product;
    // c1 = 2 (1 - Bp) / n and c0 = (1 - A + Bp) / n + 1.
    const Double2 shares = Double2(2.0 * (1.0 - product), 1.0 - sum + product) / Double2(n);
    const double c1 = shares.low();
    const double c0 = shares.high() + 1.0;
    const double e = (c0 - c1) / 4.0;
    const double h = 1.0 - e;
    g = (std::sqrt(e * e * k * k + 4.0 * e * h) + e * k) / (2.0 * h);
    kk = ((g + k) * g + 1.0) * (c0 + c1) / 4.0;
}

[[gnu::always_inline]] inline SvfCoefficients coefficientsAt(double g0, double k, double drive, int f) {
    double g = g0;
    double kk = 1.0 + std::min(0.9 * g0 * k, drive);
    double allpassG = g0;
    if (f > 1) adjust(f, k, g, kk, allpassG);
    // D = 1 / ((g + k) g + 1) and (kk - 1) / g; S = 1 / (f g) and G / (1 + G).
    const Double2 dr = Double2(1.0, kk - 1.0) / Double2((g + k) * g + 1.0, g);
    const Double2 sa = Double2(1.0, allpassG) / Double2(f * g, 1.0 + allpassG);
    SvfCoefficients c;
    c.g = static_cast<float>(g);
    c.k = static_cast<float>(k);
    c.d = static_cast<float>(dr.low());
    c.kk = static_cast<float>(kk);
    c.r = static_cast<float>(k - dr.high());
    c.s = static_cast<float>(sa.low());
    c.blend = static_cast<float>(1.0 - 1.0 / f);
    c.allpass = static_cast<float>(sa.high());
    return c;
}

// The engine's factors get their own copies, with the halvings unrolled.
[[gnu::always_inline]] inline SvfCoefficients coefficientsFor(double g0, double k, double drive, int factor) {
    switch (factor) {
        case 4: return coefficientsAt(g0, k, drive, 4);
        case 2: return coefficientsAt(g0, k, drive, 2);
        default: return coefficientsAt(g0, k, drive, std::max(1, factor));
    }
}

}  // namespace

void adjustForOversampling(int factor, double k, double& g, double& kk) {
    double unused;
    adjust(factor, k, g, kk, unused);
}

SvfCoefficients svfCoefficients(double g0, double k, double drive, int factor) {
    return coefficientsFor(g0, k, drive, factor);
}

[[gnu::target("avx")]] SvfCoefficients svfCoefficientsWide(double g0, double k, double drive, int factor) {
    return coefficientsFor(g0, k, drive, factor);
}

}  // namespace formant
