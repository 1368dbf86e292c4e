#pragma once

#include <cmath>
#include <cstring>

// Eight unison oscillators of one bank evaluated side by side. The lanes are
// laid out as two 4-wide double vectors so that one instruction steps four
// unison voices; unused lanes carry a zero increment and a zero gain, which
// freezes their phase and keeps them silent.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi" // the vectors never cross a non-inlined boundary
#endif

namespace synth::osc
{
using Lane4 = double __attribute__((vector_size(32)));

constexpr int lanes = 8;
constexpr int halves = 2;

enum Wave : int
{
    saw = 0,
    square = 1,
    triangle = 2,
    sine = 3
};

inline Lane4 load4(const double* p) noexcept
{
    Lane4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(double* p, Lane4 v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

inline Lane4 splat(double x) noexcept
{
    return Lane4{x, x, x, x};
}

// Polynomial band-limited step around the phase wrap. The increment stays
// below 0.5, so at most one of the two sides applies.
inline Lane4 blep(Lane4 t, Lane4 d, Lane4 inv) noexcept
{
    const Lane4 zero = splat(0.0), one = splat(1.0), two = splat(2.0);
    const Lane4 x1 = t * inv;
    const Lane4 rising = t < d ? two * x1 - x1 * x1 - one : zero;
    const Lane4 x2 = (t - one) * inv;
    const Lane4 falling = t > one - d ? x2 * x2 + two * x2 + one : zero;
    return rising + falling;
}

template <int W> inline Lane4 value(Lane4 t, Lane4 d, Lane4 inv, double pw) noexcept
{
    const Lane4 one = splat(1.0);
    if constexpr (W == saw)
        return splat(2.0) * t - one - blep(t, d, inv);
    else if constexpr (W == square)
    {
        const Lane4 pwv = splat(pw);
        const Lane4 level = t < pwv ? one : -one;
        Lane4 shifted = t + (one - pwv);
        shifted = shifted >= one ? shifted - one : shifted;
        return level + blep(t, d, inv) - blep(shifted, d, inv) - splat(2.0 * pw - 1.0);
    }
    else if constexpr (W == triangle)
    {
        Lane4 a = t - splat(0.5);
        a = a < splat(0.0) ? -a : a;
        return one - splat(4.0) * a;
    }
    else
    {
        constexpr double twoPi = 6.283185307179586;
        return Lane4{std::sin(twoPi * t[0]), std::sin(twoPi * t[1]), std::sin(twoPi * t[2]),
                     std::sin(twoPi * t[3])};
    }
}

struct Bank
{
    double* phase;
    const double* inc;
    const double* invInc;
    const double* gainL;
    const double* gainR;
};

// Adds `len` samples of one bank into left/right, scaled by `level`.
template <int W>
inline void render(const Bank& b, double level, double pw, double* left, double* right, int len) noexcept
{
    Lane4 t0 = load4(b.phase), t1 = load4(b.phase + 4);
    const Lane4 d0 = load4(b.inc), d1 = load4(b.inc + 4);
    const Lane4 i0 = load4(b.invInc), i1 = load4(b.invInc + 4);
    const Lane4 l0 = load4(b.gainL) * splat(level), l1 = load4(b.gainL + 4) * splat(level);
    const Lane4 r0 = load4(b.gainR) * splat(level), r1 = load4(b.gainR + 4) * splat(level);
    const Lane4 one = splat(1.0);
    for (int s = 0; s < len; ++s)
    {
        const Lane4 v0 = value<W>(t0, d0, i0, pw);
        const Lane4 v1 = value<W>(t1, d1, i1, pw);
        t0 += d0;
        t1 += d1;
        t0 = t0 >= one ? t0 - one : t0;
        t1 = t1 >= one ? t1 - one : t1;
        const Lane4 sl = v0 * l0 + v1 * l1;
        const Lane4 sr = v0 * r0 + v1 * r1;
        left[s] += (sl[0] + sl[1]) + (sl[2] + sl[3]);
        right[s] += (sr[0] + sr[1]) + (sr[2] + sr[3]);
    }
    store4(b.phase, t0);
    store4(b.phase + 4, t1);
}

inline void renderWave(int wave, const Bank& b, double level, double pw, double* left, double* right,
                       int len) noexcept
{
    switch (wave)
    {
    case square:
        render<square>(b, level, pw, left, right, len);
        break;
    case triangle:
        render<triangle>(b, level, pw, left, right, len);
        break;
    case sine:
        render<sine>(b, level, pw, left, right, len);
        break;
    default:
        render<saw>(b, level, pw, left, right, len);
        break;
    }
}
} // namespace synth::osc
