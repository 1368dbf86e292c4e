#pragma once

#include "EffectSleep.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Stereo ping-pong echo: the mono sum enters the left line, each line feeds
// the other, and every repeat is darkened above 6 kHz and thinned below 150 Hz.
class PingPongDelay
{
public:
    void prepare(double sampleRate);
    void process(juce::AudioBuffer<float>& buffer, float mix, double seconds, float feedback) noexcept;

    bool isActive() const noexcept { return active; }
    float smoothedDelaySamples() const noexcept { return smoothedDelay; }
    int lineLength() const noexcept { return length; }
    bool isSleeping() const noexcept { return active && sleep.asleep(); }
    void allowSleep(bool allowed) noexcept { sleep.allowSleep(allowed); }

private:
    double sampleRate = 48000.0;
    std::vector<float> left;
    std::vector<float> right;
    int length = 0;
    int writePos = 0;
    float smoothedDelay = -1.0f;
    float lpL = 0.0f, lpR = 0.0f;
    float hpL = 0.0f, hpR = 0.0f;
    float prevLpL = 0.0f, prevLpR = 0.0f;
    bool active = false;
    // Derived from the sample rate in prepare.
    float lowPassCoefficient = 0.0f, highPassCoefficient = 0.0f, glideCoefficient = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixValue;
    synth::SleepWatch sleep; // the tail is the whole line
};
