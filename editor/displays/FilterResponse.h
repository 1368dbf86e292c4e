#pragma once

#include <juce_core/juce_core.h>

// Numbers behind the FILTER display: the magnitude response of each filter
// type and the axes it is drawn on.
namespace displays
{
// Filter type choice indices.
enum FilterType
{
    lp24 = 0,
    lp12 = 1,
    hp12 = 2,
    bp12 = 3
};

// Magnitude in dB (floor -120) at f for cutoff c and damping k.
double responseDb(int type, double f, double c, double k) noexcept;

// "8.00 kHz" from 1 kHz up, "440 Hz" below.
juce::String formatHz(double hz);

// "now 1.20 kHz" while a voice plays (liveHz > 0), else the set cutoff.
juce::String filterStatus(double liveHz, double setHz);

// Damping from the resonance in percent: 2 at none, 0.06 at full.
double filterDamping(double resonancePercent) noexcept;

constexpr int responsePoints = 160;
// Frequency of response point i: 20 Hz to 20 kHz, evenly spaced in log.
double responseFrequency(int i) noexcept;

// Label of a grid frequency: "100", "1k", "10k".
juce::String gridLabel(int hz);

// Log frequency axis (20 Hz..20 kHz) and dB axis (+24 top, -36 bottom) over a
// content rectangle.
struct FilterAxes
{
    float cx, cy, cw, ch;

    float xOf(double hz) const noexcept;
    float yOf(double db) const noexcept;
};
} // namespace displays
