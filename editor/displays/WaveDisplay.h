#pragma once

#include "SynthDisplay.h"
#include "WaveSamples.h"

// Two cycles of the oscillator mix: both oscillators, the sub and the noise.
class WaveDisplay : public SynthDisplay
{
public:
    explicit WaveDisplay(VelmorSynthAudioProcessor& processor);
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The outline and its fill, kept as an image: it changes only with the mix,
    // and a noisy mix is the costliest drawing of the editor's tick.
    class Trace : public juce::Component
    {
    public:
        Trace();
        // Repaints only when the mix is another one.
        void setMix(const displays::WaveMix& mix, juce::Colour accent);
        const displays::WaveMix& getMix() const noexcept { return mix; }
        void paint(juce::Graphics& g) override;

    private:
        displays::WaveMix mix;
        bool hasMix = false;
        juce::Colour colour;
    };

    const Trace& getTrace() const noexcept { return trace; }

private:
    displays::WaveMix readMix() const;

    Trace trace;
};
