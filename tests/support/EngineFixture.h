#pragma once

#include "synth/SynthEngine.h"
#include "synth/Voice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace testing_support
{
// A prepared engine without the processor: tests set the snapshot directly,
// queue MIDI at sample offsets and render blocks.
struct EngineRig
{
    explicit EngineRig(double rate = 48000.0, int block = 512, int channels = 2,
                       const synth::VoiceParams& initial = {})
        : engine(std::make_unique<SynthEngine>()), buffer(channels, block), sampleRate(rate), blockSize(block)
    {
        engine->parameters() = initial;
        engine->prepare(rate, block);
    }

    synth::VoiceParams& params() { return engine->parameters(); }

    void noteOn(int note, float velocity = 1.0f, int offset = 0, int channel = 1)
    {
        midi.addEvent(juce::MidiMessage::noteOn(channel, note, velocity), offset);
    }
    void noteOff(int note, int offset = 0, int channel = 1)
    {
        midi.addEvent(juce::MidiMessage::noteOff(channel, note), offset);
    }
    void controller(int number, int value, int offset = 0, int channel = 1)
    {
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, number, value), offset);
    }
    void pitchWheel(int value, int offset = 0, int channel = 1)
    {
        midi.addEvent(juce::MidiMessage::pitchWheel(channel, value), offset);
    }

    // Renders one block of n samples and returns it.
    const juce::AudioBuffer<float>& render(int n)
    {
        buffer.setSize(buffer.getNumChannels(), n, false, false, true);
        engine->render(buffer, midi);
        midi.clear();
        return buffer;
    }

    // Renders `seconds` of audio in blocks and appends channel `ch` to the result.
    std::vector<float> renderSeconds(double seconds, int ch = 0)
    {
        const int total = static_cast<int>(std::lround(seconds * sampleRate));
        std::vector<float> out(static_cast<size_t>(std::max(0, total)));
        for (int done = 0; done < total;)
        {
            const int n = std::min(blockSize, total - done);
            render(n);
            std::copy_n(buffer.getReadPointer(ch), n, out.begin() + done);
            done += n;
        }
        return out;
    }

    const synth::Voice& voice(int i) const { return *engine->voice(i); }
    synth::Voice& mutableVoice(int i) { return *static_cast<synth::Voice*>(engine->allocator().getVoice(i)); }

    std::unique_ptr<SynthEngine> engine;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double sampleRate;
    int blockSize;
};

// A patch whose amplitude does not move after the first sample: no attack,
// full sustain, velocity ignored, wide-open "LP 12", no output volume change.
inline synth::VoiceParams flatPatch()
{
    synth::VoiceParams p;
    p.ampAttack = 0.0f;
    p.ampDecay = 0.0f;
    p.ampSustain = 1.0f;
    p.velToAmp = 0.0f;
    p.filterType = synth::filterLp12;
    p.cutoff = 20000.0f;
    p.keyTrack = 0.0f;
    p.resonance = 0.0f;
    p.volume = 0.0f;
    return p;
}

// Pitch in semitones (MIDI scale) of a phase increment at a sample rate.
inline double pitchOfIncrement(double increment, double sampleRate)
{
    return 69.0 + 12.0 * std::log2(increment * sampleRate / 440.0);
}

inline double rms(const float* data, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double>(data[i]) * data[i];
    return n > 0 ? std::sqrt(sum / n) : 0.0;
}

// Largest magnitude from sample `from` to the end.
inline float peak(const std::vector<float>& v, size_t from = 0)
{
    float m = 0.0f;
    for (auto it = v.begin() + static_cast<std::ptrdiff_t>(std::min(from, v.size())); it != v.end(); ++it)
        m = std::max(m, std::abs(*it));
    return m;
}
} // namespace testing_support
