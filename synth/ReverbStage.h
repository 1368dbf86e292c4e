#pragma once

#include "EffectSleep.h"
#include "RoomReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The framework's reverb algorithm fed with a 200 Hz high-passed copy of the signal and
// added to it at 0.4 x mix.
class ReverbStage
{
public:
    void prepare(double sampleRate, int maximumBlockSize);
    void process(juce::AudioBuffer<float>& buffer, float mix, float size) noexcept;

    bool isActive() const noexcept { return active; }
    bool isSleeping() const noexcept { return active && sleep.asleep(); }
    void allowSleep(bool allowed) noexcept { sleep.allowSleep(allowed); }

private:
    double sampleRate = 48000.0;
    synth::RoomReverb reverb;
    juce::AudioBuffer<float> scratch;
    float hpOutL = 0.0f, hpOutR = 0.0f;
    float hpInL = 0.0f, hpInR = 0.0f;
    bool active = false;
    float highPassCoefficient = 0.0f; // derived from the sample rate in prepare
    float highPassPowers[4] = {};     // its first four powers
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixValue;
    // The tail: the reverb's contribution must stay silent for half a second,
    // many passes through its longest line.
    synth::SleepWatch sleep;
    float sleepMix = 0.0f;         // the send when it fell asleep
    float appliedRoomSize = -1.0f; // what the reverb's parameters were last set for
};
