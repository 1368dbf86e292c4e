#pragma once

#include "FastMath.h"

#include <cstdint>
#include <cstring>

// The unison oscillators of one bank, rendered over one control chunk. The
// vector lanes run along time: eight consecutive samples of one unison voice
// per vector, so the work follows the unison count exactly and the stereo
// sums are plain vector additions, with no sums across lanes.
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

using F8 = float __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));

constexpr int maxUnison = 8;
constexpr int chunk = 16; // samples per call at most: one control interval

enum Wave : int
{
    saw = 0,
    square = 1,
    triangle = 2,
    sine = 3
};

VELMOR_OSC_INLINE F8 load(const float* p) noexcept
{
    F8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

VELMOR_OSC_INLINE void store(float* p, F8 v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

using D4 = double __attribute__((vector_size(32)));
using M4 = std::int64_t __attribute__((vector_size(32)));
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

VELMOR_OSC_INLINE D4 load4(const double* p) noexcept
{
    D4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Four floats as doubles.
VELMOR_OSC_INLINE D4 widen(const float* p) noexcept
{
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, D4);
}

// Fractional part of non-negative phases.
VELMOR_OSC_INLINE F8 wrap(F8 t) noexcept
{
    return t - __builtin_convertvector(__builtin_convertvector(t, I8), F8);
}

// Polynomial band-limited step around the phase wrap. The increment stays
// below 0.5, so at most one of the two sides applies.
VELMOR_OSC_INLINE F8 blep(F8 t, float d, float inv) noexcept
{
    const F8 zero = F8{} + 0.0f;
    const F8 x1 = t * inv;
    const F8 rising = t < d ? (2.0f - x1) * x1 - 1.0f : zero;
    const F8 x2 = (t - 1.0f) * inv + 1.0f;
    const F8 falling = t > 1.0f - d ? x2 * x2 : zero;
    return rising + falling;
}

// The wave without its band-limited steps.
template <int W> VELMOR_OSC_INLINE F8 naive(F8 t, float pw) noexcept
{
    if constexpr (W == saw)
        return 2.0f * t - 1.0f;
    else if constexpr (W == square)
    {
        const F8 one = F8{} + 1.0f;
        return (t < pw ? one : -one) - (2.0f * pw - 1.0f);
    }
    else if constexpr (W == triangle)
    {
        F8 a = t - 0.5f;
        a = a < 0.0f ? -a : a;
        return 1.0f - 4.0f * a;
    }
    else
        return fast::sineTurn(t);
}

// The band-limited steps that smooth the saw's and the square's jumps.
template <int W> VELMOR_OSC_INLINE F8 steps(F8 t, float d, float inv, float pw) noexcept
{
    if constexpr (W == saw)
        return -blep(t, d, inv);
    else
    {
        F8 shifted = t + (1.0f - pw);
        shifted = shifted >= 1.0f ? shifted - 1.0f : shifted;
        return blep(t, d, inv) - blep(shifted, d, inv);
    }
}

// True when some sample of the chunk (phases p .. p + (len - 1) d) lies within
// one increment of the jump at phase 0, judged with room for the float
// rounding of the phases.
VELMOR_OSC_INLINE bool nearJump(double p, double d, int len) noexcept
{
    constexpr double margin = 1.0e-5;
    return (p < d + margin) | (p + len * d > 1.0 - margin); // no branch: the outcome is hard to predict
}

template <int W> VELMOR_OSC_INLINE bool hasSteps(double p, double d, float pw, int len) noexcept
{
    if constexpr (W == saw)
        return nearJump(p, d, len);
    else if constexpr (W == square)
    {
        double shifted = p + (1.0 - pw);
        shifted -= shifted >= 1.0 ? 1.0 : 0.0;
        return nearJump(p, d, len) | nearJump(shifted, d, len);
    }
    else
        return false;
}

// Where a saw or square voice stands over a chunk: whether it comes within
// one increment of a jump (with room for the float rounding of the phases),
// and otherwise the line a + slope s it follows (a square's slope is 0). T is
// one voice's double or a vector of four voices.
template <int W, class T>
VELMOR_OSC_INLINE auto chunkLine(T p, T d, float pw, int len, T& a, T& slope) noexcept
{
    constexpr double margin = 1.0e-5;
    auto near = (p < d + margin) | (p + len * d > 1.0 - margin);
    if constexpr (W == saw)
    {
        a = 2.0 * p - 1.0;
        slope = 2.0 * d;
    }
    else
    {
        T shifted = p + (1.0 - pw);
        shifted = shifted >= 1.0 ? shifted - 1.0 : shifted;
        near |= (shifted < d + margin) | (shifted + len * d > 1.0 - margin);
        const T one = T{} + 1.0;
        a = (p < static_cast<double>(pw) ? one : -one) - (2.0 * pw - 1.0);
        slope = T{} + 0.0;
    }
    return near;
}

// Phase `phase` of each unison voice advances by `inc` per sample; `invInc`
// is 1 / inc (0 for a silent voice). `gainL` and `gainR` carry the level,
// the unison normalisation and the pan of each voice.
struct Bank
{
    double* phase;
    const double* inc;
    const float* invInc;
    const float* gainL;
    const float* gainR;
};

// Moves the phases of the first `unison` voices on by `len` samples. A
// phase stays below 9 (below 1 plus 16 increments of at most 0.5), so the
// whole turns fit a 32-bit integer, which converts four at a time. Voices
// beyond the unison count have no increment and keep their phase.
VELMOR_OSC_INLINE void advancePhases(const Bank& b, int unison, int len) noexcept
{
    if (unison == 1)
    {
        const double q = b.phase[0] + len * b.inc[0];
        b.phase[0] = q - static_cast<double>(static_cast<std::int64_t>(q));
        return;
    }
    for (int h = 0; h < (unison + 3) / 4; ++h)
    {
        const D4 q = load4(b.phase + 4 * h) + static_cast<double>(len) * load4(b.inc + 4 * h);
        const D4 next = q - __builtin_convertvector(__builtin_convertvector(q, I4), D4);
        std::memcpy(b.phase + 4 * h, &next, sizeof next);
    }
}

// Two passes keep the sums in registers. Most voices neither wrap nor come
// near a jump within a chunk: their plain wave needs no wrapping of the
// phase and no steps. The few others follow with the full computation.
template <int W>
VELMOR_OSC_INLINE void renderBank(const Bank& b, int unison, float pw, float* left, float* right,
                                  int len) noexcept
{
    const F8 first{0, 1, 2, 3, 4, 5, 6, 7};
    const F8 second = first + 8.0f;
    F8 l0 = load(left), l1 = load(left + 8), r0 = load(right), r1 = load(right + 8);
    // Sorted first, in a scalar loop of its own, so the vector loop below
    // keeps every sum in a register.
    unsigned full = 0;
    if constexpr (W == saw || W == square)
    {
        // Per-voice bookkeeping across all eight voices at once, four to a
        // vector: which voices need drawing in full, and the line a + b s
        // that all others sum to (away from its jumps a saw is a straight
        // line over the chunk, a square a constant). Unused voices have zero
        // gains and stay out of the full set.
        D4 al{}, ar{}, bl{}, br{};
        if (unison == 1)
        {
            // One voice: the same sums, without the vectors' other lanes.
            double a, slope;
            const bool near = chunkLine<W>(b.phase[0], b.inc[0], pw, len, a, slope) != 0;
            full = near ? 1u : 0u;
            if (!near)
            {
                const double gl = b.gainL[0], gr = b.gainR[0];
                al[0] = a * gl;
                ar[0] = a * gr;
                bl[0] = slope * gl;
                br[0] = slope * gr;
            }
        }
        else
        {
            const M4 bit{1, 2, 4, 8};
            for (int h = 0; h < (unison + 3) / 4; ++h) // only the halves in use
            {
                const D4 p = load4(b.phase + 4 * h), d = load4(b.inc + 4 * h);
                const D4 gl = widen(b.gainL + 4 * h), gr = widen(b.gainR + 4 * h);
                D4 a, slope;
                const M4 near = chunkLine<W>(p, d, pw, len, a, slope);
                const M4 bits = near & bit;
                full |= static_cast<unsigned>((bits[0] | bits[1]) | (bits[2] | bits[3])) << (4 * h);
                const D4 weight = near != 0 ? D4{} : D4{} + 1.0;
                al += weight * a * gl;
                ar += weight * a * gr;
                bl += weight * slope * gl;
                br += weight * slope * gr;
            }
            full &= (1u << unison) - 1u; // the unused voices never draw
        }
        // The four sums across lanes at once, each added as (v0 + v1) + (v2 + v3).
        const M4 even{0, 4, 2, 6}, odd{1, 5, 3, 7}, low{0, 1, 4, 5}, high{2, 3, 6, 7};
        const D4 x = __builtin_shuffle(al, ar, even) + __builtin_shuffle(al, ar, odd);
        const D4 y = __builtin_shuffle(bl, br, even) + __builtin_shuffle(bl, br, odd);
        const D4 sums = __builtin_shuffle(x, y, low) + __builtin_shuffle(x, y, high); // al ar bl br
        const F4 f = __builtin_convertvector(sums, F4);
        const float la = f[0], ra = f[1];
        const F8 sl = F8{} + f[2], sr = F8{} + f[3];
        l0 += la + first * sl;
        l1 += la + second * sl;
        r0 += ra + first * sr;
        r1 += ra + second * sr;
    }
    else
    {
        for (int j = 0; j < unison; ++j)
        {
            const double p = b.phase[j], d = b.inc[j];
            full |= static_cast<unsigned>(hasSteps<W>(p, d, pw, len) | (p + len * d >= 1.0)) << j;
        }
        for (int j = 0; j < unison; ++j)
        {
            if ((full >> j) & 1u)
                continue;
            const float pf = static_cast<float>(b.phase[j]), df = static_cast<float>(b.inc[j]);
            const float gl = b.gainL[j], gr = b.gainR[j];
            const F8 v0 = naive<W>(pf + first * df, pw);
            const F8 v1 = naive<W>(pf + second * df, pw);
            l0 += v0 * gl;
            r0 += v0 * gr;
            l1 += v1 * gl;
            r1 += v1 * gr;
        }
    }
    for (; full != 0; full &= full - 1)
    {
        const int j = __builtin_ctz(full);
        const double p = b.phase[j], d = b.inc[j];
        const float pf = static_cast<float>(p), df = static_cast<float>(d), inv = b.invInc[j];
        const float gl = b.gainL[j], gr = b.gainR[j];
        const F8 t0 = wrap(pf + first * df);
        F8 v0 = naive<W>(t0, pw);
        if constexpr (W == saw || W == square)
            v0 += steps<W>(t0, df, inv, pw);
        const F8 t1 = wrap(pf + second * df);
        F8 v1 = naive<W>(t1, pw);
        if constexpr (W == saw || W == square)
            v1 += steps<W>(t1, df, inv, pw);
        l0 += v0 * gl;
        r0 += v0 * gr;
        l1 += v1 * gl;
        r1 += v1 * gr;
    }
    advancePhases(b, unison, len);
    store(left, l0);
    store(left + 8, l1);
    store(right, r0);
    store(right + 8, r1);
}

// Adds `len` samples (at most `chunk`) of the bank's first `unison` voices to
// left and right, which hold room for `chunk` samples.
VELMOR_OSC_INLINE void renderBank(int wave, const Bank& b, int unison, float pw, float* left, float* right,
                                  int len) noexcept
{
    switch (wave)
    {
    case square:
        renderBank<square>(b, unison, pw, left, right, len);
        break;
    case triangle:
        renderBank<triangle>(b, unison, pw, left, right, len);
        break;
    case sine:
        renderBank<sine>(b, unison, pw, left, right, len);
        break;
    default:
        renderBank<saw>(b, unison, pw, left, right, len);
        break;
    }
}

// A single sine (the sub oscillator): `len` samples of sin(2 pi phase) x level
// into out, phase advanced.
VELMOR_OSC_INLINE void renderSine(double& phase, double inc, float level, float* out, int len) noexcept
{
    const F8 first{0, 1, 2, 3, 4, 5, 6, 7};
    const float pf = static_cast<float>(phase), df = static_cast<float>(inc);
    store(out, fast::sineTurn(wrap(pf + first * df)) * level);
    if (len > 8)
        store(out + 8, fast::sineTurn(wrap(pf + (first + 8.0f) * df)) * level);
    const double q = phase + len * inc;
    phase = q - static_cast<double>(static_cast<std::int64_t>(q));
}
} // namespace synth::osc
