#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Polynomial replacements for the transcendental functions of the voice's
// control ticks and of its sine waves. They work on plain scalars and on the
// compiler's vector types alike, so the oscillator kernels can call them lane
// by lane.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi" // vector arguments only ever pass through inlined calls
#endif

namespace synth::fast
{
#if defined(__GNUC__)
#define VELMOR_FAST_INLINE inline __attribute__((always_inline))
#define VELMOR_FAST_LAMBDA __attribute__((always_inline))
#else
#define VELMOR_FAST_INLINE inline
#define VELMOR_FAST_LAMBDA
#endif

// sin(2 pi t) for t in 0..1 (a phase in turns). The phase is folded onto a
// quarter turn either side of zero, where an odd polynomial of degree 11
// stays within 1e-7 of the sine.
template <class T> VELMOR_FAST_INLINE T sineTurn(T t) noexcept
{
    T u = t - 0.5f; // sin(2 pi t) = -sin(2 pi u)
    u = u > 0.25f ? 0.5f - u : u;
    u = u < -0.25f ? -0.5f - u : u;
    const T x = u * 6.28318530717958648f;
    const T x2 = x * x;
    T p = x2 * -2.50521083854417188e-8f + 2.75573192239858907e-6f;
    p = p * x2 - 1.98412698412698413e-4f;
    p = p * x2 + 8.33333333333333333e-3f;
    p = p * x2 - 1.66666666666666667e-1f;
    p = p * x2 + 1.0f;
    return -(x * p);
}

// tan(x) for x in 0..0.45 pi, the range of the filter's prewarped cutoff.
// Sine and cosine by polynomials on at most an eighth of a turn; above pi/4
// the complement gives tan x = cos w / sin w with w = pi/2 - x.
VELMOR_FAST_INLINE float tanHalfRange(float x) noexcept
{
    const double xd = x;
    const bool upper = xd > 0.78539816339744831;
    const double w = upper ? 1.5707963267948966 - xd : xd;
    const double w2 = w * w;
    double s = w2 * -2.50521083854417188e-8 + 2.75573192239858907e-6;
    s = s * w2 - 1.98412698412698413e-4;
    s = s * w2 + 8.33333333333333333e-3;
    s = s * w2 - 1.66666666666666667e-1;
    s = (s * w2 + 1.0) * w;
    double c = w2 * -2.75573192239858907e-7 + 2.48015873015873016e-5;
    c = c * w2 - 1.38888888888888889e-3;
    c = c * w2 + 4.16666666666666667e-2;
    c = c * w2 - 0.5;
    c = c * w2 + 1.0;
    return static_cast<float>(upper ? c / s : s / c);
}

// 2^x for |x| < 1000, to about 1e-10 relative: the nearest integer sets the
// exponent, a degree-8 polynomial covers the rest. Other arguments (huge or
// not a number) take the library's path, so their special values survive.
VELMOR_FAST_INLINE double exp2(double x) noexcept
{
    if (!(x > -1000.0 && x < 1000.0))
        return std::exp2(x);
    const double n = static_cast<double>(static_cast<std::int64_t>(x + 1024.5) - 1024); // round to nearest
    const double y = (x - n) * 0.69314718055994531;                                     // |y| <= ln 2 / 2
    // e^y by its Taylor series to y^8, evaluated in pairs (Estrin) so that
    // the dependent chain stays short.
    const double y2 = y * y, y4 = y2 * y2;
    const double p01 = 1.0 + y, p23 = 0.5 + y * 1.66666666666666667e-1;
    const double p45 = 4.16666666666666667e-2 + y * 8.33333333333333333e-3;
    const double p67 = 1.38888888888888889e-3 + y * 1.98412698412698413e-4;
    const double p = (p01 + y2 * p23) + y4 * ((p45 + y2 * p67) + y4 * 2.48015873015873016e-5);
    const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 1023) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}
} // namespace synth::fast
