#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace synth
{
// -120 dBFS: below this an effect's input and tail count as silent.
constexpr float silenceLevel = 1.0e-6f;

// Largest magnitude of n samples; NaN when any sample is not a number, so a
// damaged signal never passes for silence. Out of line: every effect, the
// engine and the meter share one copy of the loop, which a short block finds
// in the instruction cache more often than a copy inlined at each call.
float peakOf(const float* x, int n) noexcept;
// The larger peakOf of two channels of n samples each, NaN when either has one.
float peakOfPair(const float* a, const float* b, int n) noexcept;
// Multiplies n samples by gain in place and returns their peakOf, in one pass.
float scaleAndPeak(float* x, float gain, int n) noexcept;
// The largest peakOf over the buffer's channels, NaN when any channel has one.
float inputPeak(const juce::AudioBuffer<float>& buffer) noexcept;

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
