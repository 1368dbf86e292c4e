#pragma once

#include <cmath>

// The one place where user units become engine units and where the four easy
// macros are computed. The engine snapshot, the sound classifier and the
// envelope display all call these, so that they describe a sound with exactly
// the numbers the engine plays (x * 0.01f and x / 100 differ in the last bit,
// which is enough to flip a threshold test).
namespace synth::units
{
constexpr float percentFactor = 0.01f;
constexpr float millisecondsFactor = 0.001f;

inline float fromPercent(float percent) noexcept
{
    return percent * percentFactor;
}
inline float fromMilliseconds(float ms) noexcept
{
    return ms * millisecondsFactor;
}

// Easy macro amounts are fractions -1..1 (the knob's percent times 0.01).
struct MacroAmounts
{
    float bright = 0.0f;
    float attack = 0.0f;
    float length = 0.0f;
    float space = 0.0f;

    bool allZero() const noexcept
    {
        return bright == 0.0f && attack == 0.0f && length == 0.0f && space == 0.0f;
    }
};

inline float brightCutoff(float cutoffHz, float bright) noexcept
{
    const float v = cutoffHz * std::exp2(3.0f * bright);
    return v < 20.0f ? 20.0f : (v > 20000.0f ? 20000.0f : v);
}

// Right half stretches the attack up to 4x and adds up to one second; left half
// shortens it down to an eighth.
inline float attackTime(float seconds, float attack) noexcept
{
    return attack >= 0.0f ? seconds * std::exp2(2.0f * attack) + attack : seconds * std::exp2(3.0f * attack);
}

// Only a sound that fades while held (sustain below 0.3) gets its decay scaled.
inline float decayTime(float seconds, float sustain, float length) noexcept
{
    return sustain < 0.3f ? seconds * std::exp2(1.5f * length) : seconds;
}

inline float releaseTime(float seconds, float length) noexcept
{
    return length >= 0.0f ? seconds * std::exp2(2.0f * length) + 1.5f * length
                          : seconds * std::exp2(3.0f * length);
}

// Space moves a send towards full by `reach` of the remaining way, or scales it
// down to zero on the left half.
inline float spaceSend(float x, float space, float reach) noexcept
{
    return space >= 0.0f ? x + (1.0f - x) * space * reach : x * (1.0f + space);
}

inline float spaceReverb(float x, float space) noexcept
{
    return spaceSend(x, space, 0.5f);
}
inline float spaceChorus(float x, float space) noexcept
{
    return spaceSend(x, space, 0.4f);
}
inline float spaceDelay(float x, float space) noexcept
{
    return space >= 0.0f ? x : x * (1.0f + space);
}
inline float spaceWidth(float x, float space) noexcept
{
    return spaceSend(x, space, 1.0f);
}
} // namespace synth::units

#include "VoiceParams.h"

namespace synth::units
{
// Applies the four macros on top of the detailed settings, in their fixed order.
inline void applyEasyMacros(VoiceParams& p, const MacroAmounts& m) noexcept
{
    if (m.allZero())
        return;
    p.cutoff = brightCutoff(p.cutoff, m.bright);
    p.ampAttack = attackTime(p.ampAttack, m.attack);
    p.filterAttack = attackTime(p.filterAttack, m.attack);
    p.ampDecay = decayTime(p.ampDecay, p.ampSustain, m.length);
    p.ampRelease = releaseTime(p.ampRelease, m.length);
    p.filterRelease = releaseTime(p.filterRelease, m.length);
    p.reverbMix = spaceReverb(p.reverbMix, m.space);
    p.chorusMix = spaceChorus(p.chorusMix, m.space);
    p.delayMix = spaceDelay(p.delayMix, m.space);
    p.unisonWidth = spaceWidth(p.unisonWidth, m.space);
}
} // namespace synth::units
