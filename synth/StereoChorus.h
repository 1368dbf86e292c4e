#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// One modulated delay per side around 9 ms, swinging by up to +-4 ms, the two
// sides a quarter cycle apart. A full mix is half wet, half dry.
class StereoChorus
{
public:
    void prepare(double sampleRate);
    void process(juce::AudioBuffer<float>& buffer, float mix, float rateHz, float depth) noexcept;

    float currentMix() const noexcept { return mixValue.getCurrentValue(); }

private:
    double sampleRate = 48000.0;
    std::vector<float> left;
    std::vector<float> right;
    int writePos = 0;
    double phase = 0.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixValue;
};
