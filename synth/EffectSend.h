#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace synth
{
// Mix and depth amounts in 0..1; a NaN from a corrupt state reads as 0.
inline float clamp01(float x) noexcept
{
    return x >= 0.0f ? (x <= 1.0f ? x : 1.0f) : 0.0f;
}

// The mix of an effect that sleeps while its send is at zero, so an unused
// delay or reverb costs nothing, and starts from clean state when it wakes.
enum class SendState
{
    asleep, // nothing to do this block
    waking, // first block after sleeping: clear the effect's memory first
    running
};

inline SendState updateSend(juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& mix, float target,
                            bool& active) noexcept
{
    mix.setTargetValue(target);
    if (!mix.isSmoothing() && mix.getTargetValue() <= 0.0001f)
    {
        active = false;
        return SendState::asleep;
    }
    if (active)
        return SendState::running;
    active = true;
    return SendState::waking;
}

// A NaN or infinity that reaches an effect's feedback memory would circulate
// there for good and silence the output until the next prepare. The filter
// states take in every input sample, so they show it: when one is no longer
// finite, the effect is put to sleep, and it wakes with its memory cleared.
template <typename... States> inline void sleepUnlessFinite(bool& active, States... states) noexcept
{
    if (!(std::isfinite(states) && ...))
        active = false;
}
} // namespace synth
