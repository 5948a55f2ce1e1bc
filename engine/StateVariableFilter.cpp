#include "engine/StateVariableFilter.h"

#include <algorithm>

namespace formant {
namespace {

// tan(atan(x) / factor). Halving the angle needs no transcendental function:
// tan(a / 2) = tan a / (1 + sqrt(1 + tan^2 a)); factors 2 and 4 halve once and twice.
double halveAngle(double x) { return x / (1.0 + std::sqrt(1.0 + x * x)); }

// Two halvings with one division: with s = sqrt(1 + x^2) and u = 1 + s the first gives y = x / u,
// and 1 + y^2 = 2 s / u, so the second's denominator times u is u + sqrt(2 s u). Every term is
// positive for x >= 0: nothing cancels, and the result lies within a few units in the last place
// of the two halvings' (each division and square root is correctly rounded).
double quarterAngle(double x) {
    const double s = std::sqrt(1.0 + x * x);
    const double u = 1.0 + s;
    return x / (u + std::sqrt((s + s) * u));
}

// Two at once. Division and square root are correctly rounded in either form, so each lane has
// the bits of the scalar one.
Double2 halveAngle(Double2 x) {
    const Double2 one(1.0);
    return x / (one + sqrt(one + x * x));
}

Double2 quarterAngle(Double2 x) {
    const Double2 one(1.0);
    const Double2 s = sqrt(one + x * x);
    const Double2 u = one + s;
    return x / (u + sqrt((s + s) * u));
}

[[gnu::always_inline]] inline double tanOfAtanOver(double x, int factor) {
    switch (factor) {
        case 1: return x;
        case 2: return halveAngle(x);
        case 4: return quarterAngle(x);
        default: return std::tan(std::atan(x) / factor);
    }
}

[[gnu::always_inline]] inline Double2 tanOfAtanOver(Double2 x, int factor) {
    switch (factor) {
        case 1: return x;
        case 2: return halveAngle(x);
        case 4: return quarterAngle(x);
        default: return Double2(tanOfAtanOver(x.low(), factor), tanOfAtanOver(x.high(), factor));
    }
}

// The oversampled g and kk, and from them D = 1 / ((g + k) g + 1) and (kk - 1) / g.
struct Adjusted {
    double g, kk, d, slope;
};

// A filter's g and kk as they are, with its D and (kk - 1) / g.
[[gnu::always_inline]] inline Adjusted unadjusted(double g, double k, double kk) {
    const Double2 dr = Double2(1.0, kk - 1.0) / Double2((g + k) * g + 1.0, g);
    return {g, kk, dr.low(), dr.high()};
}

// adjustForOversampling's steps, inlined where the factor is a constant. Also gives
// tan(atan(g) / factor) of the g it is called with (the band all-pass needs it), worked out
// beside the pole mapping. Written for a short chain of divisions and square roots: one
// reciprocal of kk, and the closing divisions side by side.
[[gnu::always_inline]] inline Adjusted adjust(int factor, double k, double g, double kk, double& gWarped) {
    // p and q describe the host-rate filter's pair of poles (s^2 - q s + p): with
    // D = (g + k) g + 1, p = g^2 / kk and q = D / kk - 1 - p = (k g + 1 - kk) / kk.
    const double kkInverse = 1.0 / kk;
    const double p = g * g * kkInverse;
    const double q = (k * g + 1.0 - kk) * kkInverse;
    if (!(p > 0.0) || !(q > 0.0) || !std::isfinite(q)) {
        g = tanOfAtanOver(g, factor);
        gWarped = g;
        return unadjusted(g, k, kk);
    }
    const double s = q * q / 4.0 - p;
    double sum;      // A: the sum of the mapped pole terms
    double product;  // B: their product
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
    // The oversampled filter's denominator coefficients c1 = 2 (1 - B) / n, c0 = (1 - A + B) / n + 1
    // with n = A + 1 + B give e = (c0 - c1) / 4 = B / n, 1 - e = (A + 1) / n and (c0 + c1) / 4 = 1 / n.
    // Its g solves (1 - e) g^2 - e k g - e = 0, that is (A + 1) g^2 - B k g - B = 0 (n drops out),
    // and kk = ((g + k) g + 1) (c0 + c1) / 4 = M / n with M = (g + k) g + 1.
    const double a1 = sum + 1.0;
    const double bk = product * k;
    const double gOver = (std::sqrt(bk * bk + 4.0 * product * a1) + bk) / (2.0 * a1);
    const double n = a1 + product;
    const double m = (gOver + k) * gOver + 1.0;
    // D = 1 / M and (kk - 1) / g = (M - n) / (n g), side by side; kk = M / n beside them.
    const Double2 dr = Double2(1.0, m - n) / Double2(m, n * gOver);
    return {gOver, m / n, dr.low(), dr.high()};
}

[[gnu::always_inline]] inline SvfCoefficients coefficientsAt(double g0, double k, double drive, int f) {
    const double kk0 = 1.0 + std::min(0.9 * g0 * k, drive);
    double allpassG = g0;
    const Adjusted a = f > 1 ? adjust(f, k, g0, kk0, allpassG) : unadjusted(g0, k, kk0);
    // S = 1 / (f g) and G / (1 + G).
    const Double2 sa = Double2(1.0, allpassG) / Double2(f * a.g, 1.0 + allpassG);
    SvfCoefficients c;
    c.g = static_cast<float>(a.g);
    c.k = static_cast<float>(k);
    c.d = static_cast<float>(a.d);
    c.kk = static_cast<float>(a.kk);
    c.r = static_cast<float>(k - a.slope);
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
        case 1: return coefficientsAt(g0, k, drive, 1);
        default: return coefficientsAt(g0, k, drive, std::max(1, factor));
    }
}

}  // namespace

void adjustForOversampling(int factor, double k, double& g, double& kk) {
    double unused;
    const Adjusted a = adjust(factor, k, g, kk, unused);
    g = a.g;
    kk = a.kk;
}

SvfCoefficients svfCoefficients(double g0, double k, double drive, int factor) {
    return coefficientsFor(g0, k, drive, factor);
}

[[gnu::target("avx")]] SvfCoefficients svfCoefficientsWide(double g0, double k, double drive, int factor) {
    return coefficientsFor(g0, k, drive, factor);
}

}  // namespace formant
