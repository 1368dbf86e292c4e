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
// Forced inlining lets each caller compile the kernels for its own instruction set.
#if defined(__GNUC__)
#define VELMOR_OSC_INLINE inline __attribute__((always_inline))
#else
#define VELMOR_OSC_INLINE inline
#endif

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

VELMOR_OSC_INLINE Lane4 load4(const double* p) noexcept
{
    Lane4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

VELMOR_OSC_INLINE void store4(double* p, Lane4 v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

VELMOR_OSC_INLINE Lane4 splat(double x) noexcept
{
    return Lane4{x, x, x, x};
}

// Polynomial band-limited step around the phase wrap. The increment stays
// below 0.5, so at most one of the two sides applies.
VELMOR_OSC_INLINE Lane4 blep(Lane4 t, Lane4 d, Lane4 inv) noexcept
{
    const Lane4 zero = splat(0.0), one = splat(1.0), two = splat(2.0);
    const Lane4 x1 = t * inv;
    const Lane4 rising = t < d ? two * x1 - x1 * x1 - one : zero;
    const Lane4 x2 = (t - one) * inv;
    const Lane4 falling = t > one - d ? x2 * x2 + two * x2 + one : zero;
    return rising + falling;
}

template <int W> VELMOR_OSC_INLINE Lane4 value(Lane4 t, Lane4 d, Lane4 inv, double pw) noexcept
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

constexpr int off = -1;

// Adds `len` samples of both banks into left/right. Oscillator 2 is skipped
// entirely when W2 is `off`, the upper four lanes when no unison voice uses them.
template <int W1, int W2>
VELMOR_OSC_INLINE void render(const Bank& a, const Bank& b, double levelA, double levelB, double pw,
                              bool upper, double* left, double* right, int len) noexcept
{
    Lane4 ta0 = load4(a.phase), ta1 = load4(a.phase + 4);
    Lane4 tb0 = load4(b.phase), tb1 = load4(b.phase + 4);
    const Lane4 da0 = load4(a.inc), da1 = load4(a.inc + 4);
    const Lane4 db0 = load4(b.inc), db1 = load4(b.inc + 4);
    const Lane4 ia0 = load4(a.invInc), ia1 = load4(a.invInc + 4);
    const Lane4 ib0 = load4(b.invInc), ib1 = load4(b.invInc + 4);
    const Lane4 gl0 = load4(a.gainL), gl1 = load4(a.gainL + 4);
    const Lane4 gr0 = load4(a.gainR), gr1 = load4(a.gainR + 4);
    const Lane4 la = splat(levelA), lb = splat(levelB);
    const Lane4 one = splat(1.0);

    for (int s = 0; s < len; ++s)
    {
        Lane4 v0 = value<W1>(ta0, da0, ia0, pw) * la;
        ta0 += da0;
        ta0 = ta0 >= one ? ta0 - one : ta0;
        if constexpr (W2 != off)
        {
            v0 += value<W2>(tb0, db0, ib0, pw) * lb;
            tb0 += db0;
            tb0 = tb0 >= one ? tb0 - one : tb0;
        }
        Lane4 sl = v0 * gl0;
        Lane4 sr = v0 * gr0;
        if (upper)
        {
            Lane4 v1 = value<W1>(ta1, da1, ia1, pw) * la;
            ta1 += da1;
            ta1 = ta1 >= one ? ta1 - one : ta1;
            if constexpr (W2 != off)
            {
                v1 += value<W2>(tb1, db1, ib1, pw) * lb;
                tb1 += db1;
                tb1 = tb1 >= one ? tb1 - one : tb1;
            }
            sl += v1 * gl1;
            sr += v1 * gr1;
        }
        left[s] = (sl[0] + sl[1]) + (sl[2] + sl[3]);
        right[s] = (sr[0] + sr[1]) + (sr[2] + sr[3]);
    }
    store4(a.phase, ta0);
    store4(a.phase + 4, ta1);
    if constexpr (W2 != off)
    {
        store4(b.phase, tb0);
        store4(b.phase + 4, tb1);
    }
}

template <int W1>
VELMOR_OSC_INLINE void renderSecond(int wave2, const Bank& a, const Bank& b, double levelA, double levelB,
                                    double pw, bool upper, double* left, double* right, int len) noexcept
{
    switch (wave2)
    {
    case off:
        render<W1, off>(a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case square:
        render<W1, square>(a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case triangle:
        render<W1, triangle>(a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case sine:
        render<W1, sine>(a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    default:
        render<W1, saw>(a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    }
}

// Writes `len` samples of both banks (wave2 `off` skips oscillator 2). Both
// banks share the unison pan gains of bank a.
VELMOR_OSC_INLINE void renderBanks(int wave1, int wave2, const Bank& a, const Bank& b, double levelA,
                                   double levelB, double pw, bool upper, double* left, double* right,
                                   int len) noexcept
{
    switch (wave1)
    {
    case square:
        renderSecond<square>(wave2, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case triangle:
        renderSecond<triangle>(wave2, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case sine:
        renderSecond<sine>(wave2, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    default:
        renderSecond<saw>(wave2, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    }
}
} // namespace synth::osc
