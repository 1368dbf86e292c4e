/*
 * Lets tests run the processor without a host: one part reports a chosen transport position,
 * another prepares a processor and feeds it blocks. Queue events in midi, call process(), then
 * read the result from buffer.
 */
#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace testing_support
{
// A play head that reports whatever the test sets, or nothing at all.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    std::optional<PositionInfo> position;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (position)
            return *position;
        return {};
    }

    void set(std::optional<double> bpm, std::optional<double> ppq, bool playing)
    {
        // Starts from an empty position, so a tempo or ppq left out is reported as absent rather
        // than kept from the previous call.
        PositionInfo info;
        if (bpm)
            info.setBpm(*bpm);
        if (ppq)
            info.setPpqPosition(*ppq);
        info.setIsPlaying(playing);
        position = info;
    }
};

inline void setParameter(VelmorSynthAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* param = p.getParameterState().getParameter(id);
    // The host-facing setter takes 0 to 1, so the plain value is converted through the parameter's
    // own range.
    param->setValueNotifyingHost(param->convertTo0to1(plainValue));
}

inline float plainValue(VelmorSynthAudioProcessor& p, const juce::String& id)
{
    return p.getParameterState().getRawParameterValue(id)->load();
}

struct PreparedProcessor
{
    explicit PreparedProcessor(double sampleRate = 48000.0, int blockSize = 512, int channels = 2)
        : processor(std::make_unique<VelmorSynthAudioProcessor>()), buffer(channels, blockSize)
    {
        processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor->prepareToPlay(sampleRate, blockSize);
    }

    void process(int numSamples)
    {
        // Resizing reuses the allocation where it can and does not clear old samples.
        buffer.setSize(buffer.getNumChannels(), numSamples, false, false, true);
        processor->processBlock(buffer, midi);
        // Cleared so that the next block does not play the same events again.
        midi.clear();
    }

    std::unique_ptr<VelmorSynthAudioProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace testing_support
