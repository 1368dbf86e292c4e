#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Level and brightness figures of a rendered sound, for the renderer's
// per-program listing.
struct AudioStats
{
    double peakDb = -200.0;  // largest sample magnitude over all channels, dBFS
    double rmsDb = -200.0;   // RMS of the sounding part (first to last sample above -60 dBFS), dBFS
    double centroidHz = 0.0; // spectral centroid of the sounding part, mono sum
    double soundingSeconds = 0.0;
};

AudioStats analyseAudio(const juce::AudioBuffer<float>& audio, double sampleRate);
