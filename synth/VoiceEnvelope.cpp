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
    // The voice reloads its envelopes every block; the divisions are redone
    // only when a time, the sustain, the release start or the rate changed.
    const RateInputs now{attack, decay, sustain, release_, releaseStartLevel, sr};
    if (!(now == rateInputs))
    {
        rateInputs = now;
        attackRate = attack > 0.0f ? 1.0 / (attack * sr) : -1.0;
        decayRate = decay > 0.0f ? (1.0 - sustain) / (decay * sr) : -1.0;
        releaseRate = release_ > 0.0f ? releaseStartLevel / (release_ * sr) : -1.0;
    }
    // 5 ms time constant for sustain changes while a key is held; it depends
    // on the rate only, and the voice reloads its envelopes every block.
    if (sr != smoothingRate)
    {
        smoothingRate = sr;
        sustainSmoothing = 1.0 - std::exp(-1.0 / (sr * 0.005));
    }

    if (stage == attackStage && attackRate <= 0.0)
        stage = decayRate > 0.0 ? decayStage : sustainStage;
    else if (stage == decayStage && (decayRate <= 0.0 || sustain >= level))
        stage = sustainStage;
    else if (stage == releaseStage && releaseRate <= 0.0)
        goIdle();
}

void VoiceEnvelope::noteOn() noexcept
{
    // A retrigger rises from wherever the level is.
    if (attackRate > 0.0)
        stage = attackStage;
    else if (decayRate > 0.0)
    {
        level = 1.0;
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
    if (release_ > 0.0f && level > 0.0)
    {
        // The rate is derived from the start level so that any level takes
        // exactly the release time.
        releaseStartLevel = static_cast<float>(level);
        stage = releaseStage;
        recalculate();
    }
    else
        goIdle();
}
