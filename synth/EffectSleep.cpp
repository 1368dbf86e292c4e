/*
 * Finds the largest magnitude of a run of samples, four at a time with a scalar loop for the
 * remainder, and tracks NaN apart from the maximum.
 */
#include "EffectSleep.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace synth
{
float peakOf(const float* x, int n) noexcept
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
        // A NaN fails every ordered comparison, so the maximum below would drop it; v != v marks
        // its lane instead, and the mark stays set.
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

float inputPeak(const juce::AudioBuffer<float>& buffer) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max(peak, peakOf(buffer.getReadPointer(c), buffer.getNumSamples()));
    return peak;
}
} // namespace synth
