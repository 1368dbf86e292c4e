#include "EffectSleep.h"

#include "CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace synth
{
namespace
{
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
        std::memcpy(&v, x + i, sizeof v);
        v = v < 0.0f ? -v : v;
        broken |= v != v;
        peak = v > peak ? v : peak;
    }
    float m = std::max(std::max(peak[0], peak[1]), std::max(peak[2], peak[3]));
    bool bad = (broken[0] | broken[1] | broken[2] | broken[3]) != 0;
    for (; i < n; ++i)
    {
        const float a = std::abs(x[i]);
        bad = bad || a != a;
        m = std::max(m, a);
    }
    return bad ? std::numeric_limits<float>::quiet_NaN() : m;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Magnitudes compared as integers: without its sign bit a float orders like
// its bit pattern, and every NaN lies above infinity, so one integer maximum
// finds both the peak and any NaN.
__attribute__((target("avx2"))) float peakAvx2(const float* x, int n) noexcept
{
    using I8 = std::int32_t __attribute__((vector_size(32)));
    constexpr std::int32_t magnitude = 0x7fffffff, infinity = 0x7f800000;
    I8 m[4] = {};
    int i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k)
        {
            I8 v;
            std::memcpy(&v, x + i + 8 * k, sizeof v);
            v &= magnitude;
            m[k] = v > m[k] ? v : m[k];
        }
    for (; i + 8 <= n; i += 8)
    {
        I8 v;
        std::memcpy(&v, x + i, sizeof v);
        v &= magnitude;
        m[0] = v > m[0] ? v : m[0];
    }
    for (int k = 1; k < 4; ++k)
        m[0] = m[k] > m[0] ? m[k] : m[0];
    std::int32_t top = 0;
    for (int k = 0; k < 8; ++k)
        top = std::max(top, m[0][k]);
    for (; i < n; ++i)
    {
        std::int32_t v;
        std::memcpy(&v, x + i, sizeof v);
        top = std::max(top, v & magnitude);
    }
    if (top > infinity)
        return std::numeric_limits<float>::quiet_NaN();
    float peak;
    std::memcpy(&peak, &top, sizeof peak);
    return peak;
}

const bool peakWithAvx2 = cpuHasAvx2Fma();
#endif
} // namespace

float peakOf(const float* x, int n) noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (peakWithAvx2)
        return peakAvx2(x, n);
#endif
    return peakGeneric(x, n);
}

float inputPeak(const juce::AudioBuffer<float>& buffer) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max(peak, peakOf(buffer.getReadPointer(c), buffer.getNumSamples()));
    return peak;
}
} // namespace synth
