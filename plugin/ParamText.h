#pragma once

#include <juce_core/juce_core.h>

// How a parameter value is shown to the user, and how typed text is read back.
namespace velmor
{
enum class ParamTextStyle
{
    percent,
    signedPercent,
    rate,
    decibels,
    cents,
    semitones,
    time,
    frequency
};

juce::String formatParamValue(ParamTextStyle style, float value);

// Reads what a user types into a value box. Time and frequency understand
// their own units ("2.00 s", "300 ms", "8 kHz", "440 Hz"); a bare number is in
// the parameter's plain unit (ms, Hz).
float parseParamText(ParamTextStyle style, const juce::String& text);
} // namespace velmor
