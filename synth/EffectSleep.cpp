/*
 * Finds the largest magnitude in a block of samples, in one variant also scaling the block in
 * place, and answers NaN as soon as one measured sample is NaN. Each measurement asks
 * useAvx2Kernels which path to take: integer maxima over 32-byte vectors, or float maxima over
 * 16-byte ones. A plain maximum would lose a NaN, so both paths carry it to the result
 * deliberately, and so does the code that joins channels. An empty block gives 0. No samples or
 * peaks are kept between calls.
 */
#include "EffectSleep.h"

#include "CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace synth
{
namespace
{
// A NaN loses every > comparison and would vanish from the maximum, so it is recorded separately.
// For {0.5, NaN, -2} the maximum reaches 2, but the recorded NaN makes the result NaN.
float peakGeneric(const float* x, int n) noexcept
{
    using F4 = float __attribute__((vector_size(16)));
    using I4 = std::int32_t __attribute__((vector_size(16)));
    F4 peak{};
    I4 broken{};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        F4 v;
        // Copying through memcpy lets x start at any float address; a direct vector load would
        // require 16-byte alignment.
        std::memcpy(&v, x + i, sizeof v);
        v = v < 0.0f ? -v : v;
        // Only a NaN differs from itself. The comparison sets all bits of such a lane, and the OR
        // keeps them set for the rest of the block.
        broken |= v != v;
        peak = v > peak ? v : peak;
    }
    float m = std::max(std::max(peak[0], peak[1]), std::max(peak[2], peak[3]));
    bool bad = (broken[0] | broken[1] | broken[2] | broken[3]) != 0;
    for (; i < n; ++i)
    {
        const float a = std::abs(x[i]);
        bad = bad || a != a;
        // With a NaN in a, std::max(m, a) returns m, so the flag above is the only trace of it.
        m = std::max(m, a);
    }
    return bad ? std::numeric_limits<float>::quiet_NaN() : m;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
using PeakI8 = std::int32_t __attribute__((vector_size(32)));
using PeakI4 = std::int32_t __attribute__((vector_size(16)));

// The largest of four sets of eight maxima: the sets, then halves, then
// pairs, then neighbours.
__attribute__((target("avx2"))) inline std::int32_t largestOf(PeakI8 m0, PeakI8 m1, PeakI8 m2,
                                                              PeakI8 m3) noexcept
{
    m0 = m1 > m0 ? m1 : m0;
    m2 = m3 > m2 ? m3 : m2;
    m0 = m2 > m0 ? m2 : m0;
    PeakI4 lo, hi;
    std::memcpy(&lo, &m0, sizeof lo);
    std::memcpy(&hi, reinterpret_cast<const char*>(&m0) + sizeof lo, sizeof hi);
    PeakI4 q = hi > lo ? hi : lo;
    // Swapping pairs and then neighbours spreads the maximum to every lane: {3, 9, 4, 7} against
    // {4, 7, 3, 9} gives {4, 9, 4, 9}, and against {9, 4, 9, 4} gives 9 throughout, so reading
    // lane 0 is enough.
    PeakI4 t = __builtin_shuffle(q, PeakI4{2, 3, 0, 1});
    q = t > q ? t : q;
    t = __builtin_shuffle(q, PeakI4{1, 0, 3, 2});
    q = t > q ? t : q;
    return q[0];
}

// A magnitude's bit pattern as the float it is; one above infinity's was a NaN.
inline float magnitudeFromBits(std::int32_t top) noexcept
{
    constexpr std::int32_t infinity = 0x7f800000;
    // The comparison is strict so that an infinite sample is reported as infinity: 0x7f800000
    // passes through, while 0x7fc00000 becomes NaN.
    if (top > infinity)
        return std::numeric_limits<float>::quiet_NaN();
    float peak;
    std::memcpy(&peak, &top, sizeof peak);
    return peak;
}

// Magnitudes compared as integers: without its sign bit a float orders like
// its bit pattern, and every NaN lies above infinity, so one integer maximum
// finds both the peak and any NaN.
// With Scale, each sample is first multiplied by `gain` in place.
template <bool Scale>
__attribute__((target("avx2"))) inline float peakAvx2(std::conditional_t<Scale, float*, const float*> x,
                                                      float gain, int n) noexcept
{
    using F8 = float __attribute__((vector_size(32)));
    using I8 = PeakI8;
    constexpr std::int32_t magnitude = 0x7fffffff;
    // Zero is a valid start because masked values are never negative, which also makes the signed
    // comparisons order them correctly. Four separate sets keep one maximum from having to wait
    // for the previous one.
    I8 m0{}, m1{}, m2{}, m3{};
    int i = 0;
    // For n = 45 this loop takes 32 samples, the next one 8, and the scalar loop the last 5.
    for (; i + 32 <= n; i += 32)
    {
        I8 v0, v1, v2, v3;
        if constexpr (Scale)
            for (int k = 0; k < 32; k += 8)
            {
                F8 f;
                std::memcpy(&f, x + i + k, sizeof f);
                f *= gain;
                // The product is stored before the loads below read it, so the peak describes the
                // scaled samples.
                std::memcpy(x + i + k, &f, sizeof f);
            }
        std::memcpy(&v0, x + i, sizeof v0);
        std::memcpy(&v1, x + i + 8, sizeof v1);
        std::memcpy(&v2, x + i + 16, sizeof v2);
        std::memcpy(&v3, x + i + 24, sizeof v3);
        v0 &= magnitude;
        v1 &= magnitude;
        v2 &= magnitude;
        v3 &= magnitude;
        m0 = v0 > m0 ? v0 : m0;
        m1 = v1 > m1 ? v1 : m1;
        m2 = v2 > m2 ? v2 : m2;
        m3 = v3 > m3 ? v3 : m3;
    }
    for (; i + 8 <= n; i += 8)
    {
        if constexpr (Scale)
        {
            F8 f;
            std::memcpy(&f, x + i, sizeof f);
            f *= gain;
            std::memcpy(x + i, &f, sizeof f);
        }
        I8 v;
        std::memcpy(&v, x + i, sizeof v);
        v &= magnitude;
        m0 = v > m0 ? v : m0;
    }
    std::int32_t top = largestOf(m0, m1, m2, m3);
    for (; i < n; ++i)
    {
        if constexpr (Scale)
            x[i] *= gain;
        std::int32_t v;
        std::memcpy(&v, x + i, sizeof v);
        v &= magnitude;
        top = v > top ? v : top;
    }
    return magnitudeFromBits(top);
}

// Both channels' magnitudes into one set of maxima: one fold and one call
// where two would each pay their own, which is much of a short block's cost.
__attribute__((target("avx2"))) inline float peakPairAvx2(const float* a, const float* b, int n) noexcept
{
    using I8 = PeakI8;
    constexpr std::int32_t magnitude = 0x7fffffff;
    // The first two sets collect a and the last two b. They can share one fold because only the
    // larger of both peaks is wanted.
    I8 m0{}, m1{}, m2{}, m3{};
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        I8 v0, v1, v2, v3;
        std::memcpy(&v0, a + i, sizeof v0);
        std::memcpy(&v1, a + i + 8, sizeof v1);
        std::memcpy(&v2, b + i, sizeof v2);
        std::memcpy(&v3, b + i + 8, sizeof v3);
        v0 &= magnitude;
        v1 &= magnitude;
        v2 &= magnitude;
        v3 &= magnitude;
        m0 = v0 > m0 ? v0 : m0;
        m1 = v1 > m1 ? v1 : m1;
        m2 = v2 > m2 ? v2 : m2;
        m3 = v3 > m3 ? v3 : m3;
    }
    for (; i + 8 <= n; i += 8)
    {
        I8 v0, v2;
        std::memcpy(&v0, a + i, sizeof v0);
        std::memcpy(&v2, b + i, sizeof v2);
        v0 &= magnitude;
        v2 &= magnitude;
        m0 = v0 > m0 ? v0 : m0;
        m2 = v2 > m2 ? v2 : m2;
    }
    std::int32_t top = largestOf(m0, m1, m2, m3);
    for (; i < n; ++i)
    {
        std::int32_t u, v;
        std::memcpy(&u, a + i, sizeof u);
        std::memcpy(&v, b + i, sizeof v);
        u &= magnitude;
        v &= magnitude;
        top = std::max({top, u, v});
    }
    return magnitudeFromBits(top);
}
#endif
} // namespace

float peakOf(const float* x, int n) noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The AVX2 functions are compiled for that instruction set whatever the rest of the program
    // targets, so they may be reached only behind this check.
    if (useAvx2Kernels())
        return peakAvx2<false>(x, 1.0f, n);
#endif
    return peakGeneric(x, n);
}

float scaleAndPeak(float* x, float gain, int n) noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (useAvx2Kernels())
        return peakAvx2<true>(x, gain, n);
#endif
    // Scaling must finish first, since the peak is taken from the products. An infinite sample
    // times a zero gain therefore reports NaN.
    for (int i = 0; i < n; ++i)
        x[i] *= gain;
    return peakGeneric(x, n);
}

float peakOfPair(const float* a, const float* b, int n) noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (useAvx2Kernels())
        return peakPairAvx2(a, b, n);
#endif
    const float pa = peakGeneric(a, n), pb = peakGeneric(b, n);
    // Testing both is necessary: std::max(1, NaN) returns its first argument, which would hide a
    // NaN in b.
    return pa != pa || pb != pb ? std::numeric_limits<float>::quiet_NaN() : std::max(pa, pb);
}

float inputPeak(const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() == 2)
        return peakOfPair(buffer.getReadPointer(0), buffer.getReadPointer(1), buffer.getNumSamples());
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float p = peakOf(buffer.getReadPointer(c), buffer.getNumSamples());
        // The argument order keeps an earlier NaN: std::max(NaN, p) returns the NaN, whereas
        // std::max(p, NaN) would return p and forget the broken channel.
        peak = p != p ? p : std::max(peak, p);
    }
    return peak;
}
} // namespace synth
