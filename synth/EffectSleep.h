#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace synth
{
// -120 dBFS: below this an effect's input and tail count as silent.
constexpr float silenceLevel = 1.0e-6f;

// Largest magnitude of n samples; NaN when any sample is not a number, so a
// damaged signal never passes for silence.
inline float peakOf(const float* x, int n) noexcept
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

inline float inputPeak(const juce::AudioBuffer<float>& buffer) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max(peak, peakOf(buffer.getReadPointer(c), buffer.getNumSamples()));
    return peak;
}

// Puts an effect to sleep once its input and its own output have stayed
// silent for a tail's length, so a patch that has died away costs next to
// nothing. The effect keeps its state while asleep: that state is below the
// silence level, so on waking it continues as if it had kept running.
class SleepWatch
{
public:
    void setTail(int samples) noexcept
    {
        tail = std::max(1, samples);
        quiet = 0;
    }
    // Where a comparison needs an effect that never sleeps.
    void allowSleep(bool allowed) noexcept
    {
        sleepAllowed = allowed;
        quiet = 0;
    }

    // After a processed block: whether input or tail reached the silence level.
    void update(bool loud, int n) noexcept { quiet = loud ? 0 : std::min(tail, quiet + std::max(0, n)); }
    bool asleep() const noexcept { return sleepAllowed && quiet >= tail; }
    void wake() noexcept { quiet = 0; }

private:
    int tail = 1;
    int quiet = 0;
    bool sleepAllowed = true;
};
} // namespace synth
