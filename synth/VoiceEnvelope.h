#pragma once

// Linear attack-decay-sustain-release generator, one per amp and filter
// envelope of every voice. Rates are in level per sample; -1 marks a stage
// whose time is zero and which is therefore skipped.
class VoiceEnvelope
{
public:
    enum Stage : int
    {
        idle = 0,
        attackStage = 1,
        decayStage = 2,
        sustainStage = 3,
        releaseStage = 4
    };

    void setSampleRate(double newRate) noexcept { sampleRate = newRate > 0.0 ? newRate : 48000.0; }
    void load(float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds) noexcept;
    void recalculate() noexcept;
    void noteOn() noexcept;
    void release() noexcept;
    void reset() noexcept { goIdle(); }

    // Advances one sample and returns the new level.
    float next() noexcept
    {
        switch (stage)
        {
        case attackStage:
            level += attackRate;
            if (level >= 1.0)
            {
                level = 1.0;
                stage = decayRate > 0.0 ? decayStage : sustainStage;
            }
            break;
        case decayStage:
            level -= decayRate;
            if (sustain >= level)
            {
                level = sustain;
                stage = sustainStage;
            }
            break;
        case sustainStage:
            level += (sustain - level) * sustainSmoothing;
            break;
        case releaseStage:
            level -= releaseRate;
            if (level <= 0.0)
                goIdle();
            break;
        default:
            level = 0.0;
            break;
        }
        return static_cast<float>(level);
    }

    // True when next() would return the current level unchanged: a held
    // sustain whose smoothing step no longer moves the level.
    bool isSettled() const noexcept
    {
        return stage == sustainStage && level + (sustain - level) * sustainSmoothing == level;
    }

    int getStage() const noexcept { return stage; }
    float getLevel() const noexcept { return static_cast<float>(level); }
    float getReleaseStartLevel() const noexcept { return releaseStartLevel; }
    bool isIdle() const noexcept { return stage == idle; }
    float getSustain() const noexcept { return sustain; }

private:
    void goIdle() noexcept
    {
        stage = idle;
        level = 0.0;
    }

    float attack = 0.005f;
    float decay = 0.3f;
    float sustain = 1.0f;
    float release_ = 0.3f;
    double sampleRate = 48000.0;
    int stage = idle;
    // Level and rates in double: a float level drifts by dozens of samples
    // over a long linear stage, and stage times must hold to the sample.
    double level = 0.0;
    float releaseStartLevel = 0.0f;
    double attackRate = 0.0;
    double decayRate = 0.0;
    double releaseRate = 0.0;
    double sustainSmoothing = 0.01;
    double smoothingRate = 0.0; // the sample rate sustainSmoothing was derived for
    struct RateInputs
    {
        float attack = -1.0f, decay = -1.0f, sustain = -1.0f, release = -1.0f, releaseStart = -1.0f;
        double rate = 0.0;
        bool operator==(const RateInputs& o) const noexcept
        {
            return attack == o.attack && decay == o.decay && sustain == o.sustain && release == o.release &&
                   releaseStart == o.releaseStart && rate == o.rate;
        }
    } rateInputs; // what the three rates were last derived from
};
