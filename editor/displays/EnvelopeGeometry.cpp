/*
 * Turns envelope settings into seconds and levels, those into segment ends along x, and a voice's
 * stage and level into a point on the curve. axisUnits() must see both shapes before envelopeXs()
 * is called, since the pixels per unit come from it. The marker functions need the sustain level
 * of the same shape that produced the segment ends.
 */
#include "EnvelopeGeometry.h"

#include <algorithm>
#include <cmath>

namespace displays
{
namespace units = synth::units;

EnvelopeShape filterEnvelopeShape(float attackMs, float decayMs, float sustainPercent, float releaseMs,
                                  const units::MacroAmounts& easy) noexcept
{
    return {units::attackTime(units::fromMilliseconds(attackMs), easy.attack),
            units::fromMilliseconds(decayMs), units::fromPercent(sustainPercent),
            units::releaseTime(units::fromMilliseconds(releaseMs), easy.length)};
}

// Unlike the filter's, this decay is also changed by the length macro and depends on the sustain
// level, which is therefore converted first.
EnvelopeShape ampEnvelopeShape(float attackMs, float decayMs, float sustainPercent, float releaseMs,
                               const units::MacroAmounts& easy) noexcept
{
    const float sustainLevel = units::fromPercent(sustainPercent);
    return {units::attackTime(units::fromMilliseconds(attackMs), easy.attack),
            units::decayTime(units::fromMilliseconds(decayMs), sustainLevel, easy.length), sustainLevel,
            units::releaseTime(units::fromMilliseconds(releaseMs), easy.length)};
}

static float rootOf(float seconds) noexcept
{
    // A negative time counts as zero; its square root would be NaN and spread to every later
    // segment end.
    return std::sqrt(std::max(seconds, 0.0f));
}

float shapeUnits(const EnvelopeShape& e) noexcept
{
    // Attack 0.04 s, decay 0.25 s and release 1 s give 0.2 + 0.5 + 0.7 + 1 = 2.4 units.
    return rootOf(e.attack) + rootOf(e.decay) + sustainUnits + rootOf(e.release);
}

float axisUnits(const EnvelopeShape& filter, const EnvelopeShape& amp) noexcept
{
    return std::max({minimumAxisUnits, shapeUnits(filter), shapeUnits(amp)});
}

EnvelopeXs envelopeXs(const EnvelopeShape& e, float x0, float pixelsPerUnit) noexcept
{
    EnvelopeXs xs{};
    xs.x0 = x0;
    xs.xA = xs.x0 + rootOf(e.attack) * pixelsPerUnit;
    xs.xD = xs.xA + rootOf(e.decay) * pixelsPerUnit;
    xs.xS = xs.xD + sustainUnits * pixelsPerUnit;
    xs.xR = xs.xS + rootOf(e.release) * pixelsPerUnit;
    return xs;
}

float markerX(int stage, float level, float releaseStart, float sustainLevel, const EnvelopeXs& xs) noexcept
{
    switch (stage)
    {
    case attack:
        return xs.x0 + (xs.xA - xs.x0) * level;
    case decay:
    {
        // The share of the fall from 1 to sustain already done: level 0.8 with sustain 0.6 gives
        // 0.2 / 0.4 = 0.5. With sustain near 1 the divisor vanishes, so the marker stays at the
        // end of the attack.
        const float q = sustainLevel < 0.999f ? (1.0f - level) / (1.0f - sustainLevel) : 0.0f;
        return xs.xA + (xs.xD - xs.xA) * q;
    }
    case sustain:
        // A held level says nothing about progress, so the marker rests in the middle of the
        // segment.
        return (xs.xD + xs.xS) / 2.0f;
    case release:
    {
        // A release begun at 0.5 and now at 0.2 is 0.6 of the way along; one begun at practically
        // zero counts as finished.
        const float q = releaseStart > 0.0001f ? 1.0f - level / releaseStart : 1.0f;
        return xs.xS + (xs.xR - xs.xS) * q;
    }
    default:
        return xs.x0;
    }
}

float markerLevel(int stage, float level, float releaseStart, float sustainLevel) noexcept
{
    if (stage != release)
        return level;
    // With the same 0.2 / 0.5 and sustain 0.6 the height is 0.6 * 0.4 = 0.24, just where the drawn
    // line is 0.6 of the way down.
    const float remaining = releaseStart > 0.0001f ? juce::jlimit(0.0f, 1.0f, level / releaseStart) : 0.0f;
    return sustainLevel * remaining;
}

juce::String voiceCountStatus(int activeVoices)
{
    if (activeVoices <= 0)
        return {};
    return juce::String(activeVoices) + (activeVoices == 1 ? " voice" : " voices");
}
} // namespace displays
