#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Integrated loudness after ITU-R BS.1770-4: K-weighting, 400 ms blocks with
// 75 % overlap, the absolute gate at -70 LUFS and the relative gate 10 LU
// below the ungated mean. Left and right weigh 1.0 each.
namespace render
{
// LUFS of the whole buffer; -70 when nothing passes the absolute gate.
double integratedLoudness(const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace render
