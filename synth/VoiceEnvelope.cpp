#include "VoiceEnvelope.h"

#include <cmath>

namespace
{
// NaN-safe clamp: a value that is not a number takes the lower bound.
float clampUnit(float x) noexcept
{
    return x >= 0.0f ? (x <= 1.0f ? x : 1.0f) : 0.0f;
}
} // namespace

void VoiceEnvelope::load(float attackSeconds, float decaySeconds, float sustainLevel,
                         float releaseSeconds) noexcept
{
    attack = attackSeconds;
    decay = decaySeconds;
    sustain = clampUnit(sustainLevel);
    release_ = releaseSeconds;
    recalculate();
}

void VoiceEnvelope::recalculate() noexcept
{
    const double sr = sampleRate;
    attackRate = attack > 0.0f ? static_cast<float>(1.0 / (attack * sr)) : -1.0f;
    decayRate = decay > 0.0f ? static_cast<float>((1.0f - sustain) / (decay * sr)) : -1.0f;
    releaseRate = release_ > 0.0f ? static_cast<float>(releaseStartLevel / (release_ * sr)) : -1.0f;
    // 5 ms time constant for sustain changes while a key is held.
    sustainSmoothing = static_cast<float>(1.0 - std::exp(-1.0 / (sr * 0.005)));

    if (stage == attackStage && attackRate <= 0.0f)
        stage = decayRate > 0.0f ? decayStage : sustainStage;
    else if (stage == decayStage && (decayRate <= 0.0f || sustain >= level))
        stage = sustainStage;
    else if (stage == releaseStage && releaseRate <= 0.0f)
        goIdle();
}

void VoiceEnvelope::noteOn() noexcept
{
    // A retrigger rises from wherever the level is.
    if (attackRate > 0.0f)
        stage = attackStage;
    else if (decayRate > 0.0f)
    {
        level = 1.0f;
        stage = decayStage;
    }
    else
    {
        level = sustain;
        stage = sustainStage;
    }
}

void VoiceEnvelope::release() noexcept
{
    if (stage == idle)
        return;
    if (release_ > 0.0f && level > 0.0f)
    {
        // The rate is derived from the start level so that any level takes
        // exactly the release time.
        releaseStartLevel = level;
        stage = releaseStage;
        recalculate();
    }
    else
        goIdle();
}
