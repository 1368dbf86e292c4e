#include "ParamText.h"

#include <cmath>

namespace velmor
{
namespace
{
// Nearest integer, halves to even (the default floating-point rounding mode).
// Limited first: converting a float beyond the int range is undefined.
int roundedEven(float v)
{
    return static_cast<int>(std::nearbyint(juce::jlimit(-2.0e9f, 2.0e9f, v)));
}

juce::String fixed(float v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Scaled in double, rounded, then scaled back: 0.25 with one decimal becomes 2.5, then 2, and
    // shows as 0.2.
    double r = std::nearbyint(static_cast<double>(v) * scale) / scale;
    if (r == 0.0)
        r = 0.0; // no "-0.0"
    return juce::String(r, decimals);
}

// The sign goes by the value as shown: one that rounds to zero has none.
juce::String signOf(const juce::String& shownNumber)
{
    return shownNumber.containsAnyOf("123456789") && !shownNumber.startsWithChar('-') ? "+" : "";
}

juce::String withSign(const juce::String& shownNumber)
{
    return signOf(shownNumber) + shownNumber;
}

// Hz and kHz, ms and s: the larger unit from where the value as shown in the
// smaller one reaches 1000, so that 999.9999 (a typed 1000 after the float round
// trip) reads "1.00 kHz", never "1000 Hz".
juce::String withThousands(float value, const char* unit, const char* thousandsUnit)
{
    const int shown = roundedEven(value);
    if (shown >= 1000)
        return fixed(value / 1000.0f, 2) + " " + thousandsUnit;
    return juce::String(shown) + " " + unit;
}
} // namespace

juce::String formatParamValue(ParamTextStyle style, float value)
{
    // No parameter holds one, but a host may ask for the text of any value.
    if (!std::isfinite(value))
        return "--";
    switch (style)
    {
    case ParamTextStyle::percent:
        return juce::String(roundedEven(value)) + " %";
    case ParamTextStyle::signedPercent:
        return withSign(juce::String(roundedEven(value))) + " %";
    case ParamTextStyle::rate:
        return fixed(value, 2) + " Hz";
    case ParamTextStyle::decibels:
        return fixed(value, 1) + " dB";
    case ParamTextStyle::cents:
        return withSign(fixed(value, 1)) + " ct";
    case ParamTextStyle::semitones:
        return withSign(juce::String(roundedEven(value))) + " st";
    case ParamTextStyle::time:
        return withThousands(value, "ms", "s");
    case ParamTextStyle::frequency:
        return withThousands(value, "Hz", "kHz");
    }
    return juce::String(value);
}

float parseParamText(ParamTextStyle style, const juce::String& text)
{
    const auto t = text.trim();
    const float number = t.getFloatValue();
    // What remains after the number, in lower case: "2.00 s" leaves "s" and "8 kHz" leaves "khz".
    const auto unit = t.trimCharactersAtStart("+-0123456789.eE ").trim().toLowerCase();

    if (style == ParamTextStyle::time)
    {
        if (unit.startsWith("ms"))
            return number;
        if (unit.startsWith("s"))
            return number * 1000.0f;
        return number;
    }
    if (style == ParamTextStyle::frequency)
    {
        // The first letter is enough, so "8k" gives 8000.
        if (unit.startsWith("k"))
            return number * 1000.0f;
        return number;
    }
    // The remaining styles ignore the unit: "-6 dB" gives -6.
    return number;
}
} // namespace velmor
