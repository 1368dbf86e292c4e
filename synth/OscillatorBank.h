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
using Lane8 = double __attribute__((vector_size(64)));

constexpr int lanes = 8;

enum Wave : int
{
    saw = 0,
    square = 1,
    triangle = 2,
    sine = 3
};

template <class V> constexpr int width = static_cast<int>(sizeof(V) / sizeof(double));

template <class V> VELMOR_OSC_INLINE V load(const double* p) noexcept
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V> VELMOR_OSC_INLINE void store(double* p, V v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

template <class V> VELMOR_OSC_INLINE V splat(double x) noexcept
{
    return V{} + x;
}

// Polynomial band-limited step around the phase wrap. The increment stays
// below 0.5, so at most one of the two sides applies.
template <class V> VELMOR_OSC_INLINE V blep(V t, V d, V inv) noexcept
{
    const V zero = splat<V>(0.0), one = splat<V>(1.0), two = splat<V>(2.0);
    const V x1 = t * inv;
    const V rising = t < d ? two * x1 - x1 * x1 - one : zero;
    const V x2 = (t - one) * inv;
    const V falling = t > one - d ? x2 * x2 + two * x2 + one : zero;
    return rising + falling;
}

template <int W, class V> VELMOR_OSC_INLINE V value(V t, V d, V inv, double pw) noexcept
{
    const V one = splat<V>(1.0);
    if constexpr (W == saw)
        return splat<V>(2.0) * t - one - blep(t, d, inv);
    else if constexpr (W == square)
    {
        const V pwv = splat<V>(pw);
        const V level = t < pwv ? one : -one;
        V shifted = t + (one - pwv);
        shifted = shifted >= one ? shifted - one : shifted;
        return level + blep(t, d, inv) - blep(shifted, d, inv) - splat<V>(2.0 * pw - 1.0);
    }
    else if constexpr (W == triangle)
    {
        V a = t - splat<V>(0.5);
        a = a < splat<V>(0.0) ? -a : a;
        return one - splat<V>(4.0) * a;
    }
    else
    {
        constexpr double twoPi = 6.283185307179586;
        V r;
        for (int i = 0; i < width<V>; ++i)
            r[i] = std::sin(twoPi * t[i]);
        return r;
    }
}

// Lane i plus lane i + 4, then the pairs: the same order of additions for
// every vector width, so all instruction sets give the same sum.
VELMOR_OSC_INLINE double laneSum(Lane4 a, Lane4 b) noexcept
{
    const Lane4 s = a + b;
    return (s[0] + s[1]) + (s[2] + s[3]);
}

VELMOR_OSC_INLINE double laneSum(Lane8 a) noexcept
{
    const Lane4 lo{a[0], a[1], a[2], a[3]}, hi{a[4], a[5], a[6], a[7]};
    return laneSum(lo, hi);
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

template <int W, class V> VELMOR_OSC_INLINE V step(V& t, V d, V inv, V level, double pw) noexcept
{
    const V v = value<W>(t, d, inv, pw) * level;
    t += d;
    t = t >= splat<V>(1.0) ? t - splat<V>(1.0) : t;
    return v;
}

// All eight lanes in one 512-bit vector per bank.
template <int W1, int W2>
VELMOR_OSC_INLINE void render8(const Bank& a, const Bank& b, double levelA, double levelB, double pw,
                               double* left, double* right, int len) noexcept
{
    using V = Lane8;
    V ta = load<V>(a.phase), tb = load<V>(b.phase);
    const V da = load<V>(a.inc), db = load<V>(b.inc);
    const V ia = load<V>(a.invInc), ib = load<V>(b.invInc);
    const V gl = load<V>(a.gainL), gr = load<V>(a.gainR);
    const V la = splat<V>(levelA), lb = splat<V>(levelB);
    for (int s = 0; s < len; ++s)
    {
        V v = step<W1>(ta, da, ia, la, pw);
        if constexpr (W2 != off)
            v += step<W2>(tb, db, ib, lb, pw);
        left[s] = laneSum(v * gl);
        right[s] = laneSum(v * gr);
    }
    store(a.phase, ta);
    if constexpr (W2 != off)
        store(b.phase, tb);
}

// Two 256-bit halves per bank; the upper half is skipped when no unison
// voice uses it.
template <int W1, int W2>
VELMOR_OSC_INLINE void render4(const Bank& a, const Bank& b, double levelA, double levelB, double pw,
                               bool upper, double* left, double* right, int len) noexcept
{
    using V = Lane4;
    V ta0 = load<V>(a.phase), ta1 = load<V>(a.phase + 4);
    V tb0 = load<V>(b.phase), tb1 = load<V>(b.phase + 4);
    const V da0 = load<V>(a.inc), da1 = load<V>(a.inc + 4);
    const V db0 = load<V>(b.inc), db1 = load<V>(b.inc + 4);
    const V ia0 = load<V>(a.invInc), ia1 = load<V>(a.invInc + 4);
    const V ib0 = load<V>(b.invInc), ib1 = load<V>(b.invInc + 4);
    const V gl0 = load<V>(a.gainL), gl1 = load<V>(a.gainL + 4);
    const V gr0 = load<V>(a.gainR), gr1 = load<V>(a.gainR + 4);
    const V la = splat<V>(levelA), lb = splat<V>(levelB);
    const V zero = splat<V>(0.0);
    for (int s = 0; s < len; ++s)
    {
        V v0 = step<W1>(ta0, da0, ia0, la, pw);
        if constexpr (W2 != off)
            v0 += step<W2>(tb0, db0, ib0, lb, pw);
        V v1 = zero;
        if (upper)
        {
            v1 = step<W1>(ta1, da1, ia1, la, pw);
            if constexpr (W2 != off)
                v1 += step<W2>(tb1, db1, ib1, lb, pw);
        }
        left[s] = laneSum(v0 * gl0, v1 * gl1);
        right[s] = laneSum(v0 * gr0, v1 * gr1);
    }
    store(a.phase, ta0);
    store(a.phase + 4, ta1);
    if constexpr (W2 != off)
    {
        store(b.phase, tb0);
        store(b.phase + 4, tb1);
    }
}

template <int W1, int W2>
VELMOR_OSC_INLINE void render(bool wide, const Bank& a, const Bank& b, double levelA, double levelB,
                              double pw, bool upper, double* left, double* right, int len) noexcept
{
    if (wide)
        render8<W1, W2>(a, b, levelA, levelB, pw, left, right, len);
    else
        render4<W1, W2>(a, b, levelA, levelB, pw, upper, left, right, len);
}

template <int W1>
VELMOR_OSC_INLINE void renderSecond(bool wide, int wave2, const Bank& a, const Bank& b, double levelA,
                                    double levelB, double pw, bool upper, double* left, double* right,
                                    int len) noexcept
{
    switch (wave2)
    {
    case off:
        render<W1, off>(wide, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case square:
        render<W1, square>(wide, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case triangle:
        render<W1, triangle>(wide, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case sine:
        render<W1, sine>(wide, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    default:
        render<W1, saw>(wide, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    }
}

// Writes `len` samples of both banks (wave2 `off` skips oscillator 2). Both
// banks share the unison pan gains of bank a. `wide` selects 512-bit vectors;
// only callers compiled for them may pass true.
VELMOR_OSC_INLINE void renderBanks(bool wide, int wave1, int wave2, const Bank& a, const Bank& b,
                                   double levelA, double levelB, double pw, bool upper, double* left,
                                   double* right, int len) noexcept
{
    switch (wave1)
    {
    case square:
        renderSecond<square>(wide, wave2, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case triangle:
        renderSecond<triangle>(wide, wave2, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    case sine:
        renderSecond<sine>(wide, wave2, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    default:
        renderSecond<saw>(wide, wave2, a, b, levelA, levelB, pw, upper, left, right, len);
        break;
    }
}
} // namespace synth::osc
