#pragma once

#include "EffectSleep.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// One modulated delay per side around 9 ms, swinging by up to +-4 ms, the two
// sides a quarter cycle apart. A full mix is half wet, half dry.
class StereoChorus
{
public:
    // What the steady eight-sample runs read and move on.
    struct SteadyRun
    {
        float* lineL;
        float* lineR;
        int length;
        int writePos;
        double phase, sweepSin, sweepCos, inc, depthMs, msToSamples;
        const double* stepSin;
        const double* stepCos;
        float mix;
    };

    void prepare(double sampleRate);
    void process(juce::AudioBuffer<float>& buffer, float mix, float rateHz, float depth) noexcept;

    float currentMix() const noexcept { return mixValue.getCurrentValue(); }
    bool isSleeping() const noexcept { return sleep.asleep(); }
    void allowSleep(bool allowed) noexcept { sleep.allowSleep(allowed); }

private:
    double sampleRate = 48000.0;
    std::vector<float> left;
    std::vector<float> right;
    int writePos = 0;
    double phase = 0.0;
    // The sweep's rotations by 0 to 7 samples (1 is the per-sample step), kept
    // while the rate holds.
    double rotationIncrement = -1.0;
    alignas(32) double stepSin[8] = {};
    alignas(32) double stepCos[8] = {};
    // The sweep's sine and cosine between blocks, and how long ago they were
    // last seeded from the exact phase.
    static constexpr int seedInterval = 512;
    double sweepSin = 0.0, sweepCos = 1.0;
    int samplesSinceSeed = seedInterval;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixValue;
    synth::SleepWatch sleep; // the tail is the line: there is no feedback
};
