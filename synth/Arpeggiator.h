#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

struct ArpSettings
{
    bool enabled = false;
    int mode = 0;            // 0 Up, 1 Down, 2 Up/Down, 3 Random, 4 As played
    double stepBeats = 0.25; // step length in quarter-note beats
    int octaves = 1;
    float gate = 0.6f; // fraction of a step
};

// Placeholder seam: passes MIDI through until the arpeggiator lands.
class Arpeggiator
{
public:
    void prepare(double sampleRate);
    void process(juce::MidiBuffer& midi, int numSamples, const ArpSettings& settings, double hostTempo,
                 double beatPosition) noexcept;

private:
    double sampleRate = 48000.0;
};
