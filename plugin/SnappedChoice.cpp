/*
 * Keeps a choice parameter on whole indices and converts between index, normalised value and text.
 * A value sent in goes through indexFor, which clamps, scales and snaps it before setValue stores
 * the index; getValue scales that index back to 0..1. The public range snaps by the same rounding,
 * so code that converts through it lands on the same index.
 */
#include "SnappedChoice.h"

#include <cmath>

namespace velmor
{
namespace
{
juce::NormalisableRange<float> makeIndexRange(int numChoices, int defaultIndex)
{
    // At least 1, because the inverse mapping divides by the span; one choice or none would
    // otherwise divide by zero.
    const float end = static_cast<float>(juce::jmax(1, numChoices - 1));
    // Kept apart from end: with a single choice the range spans 0..1, but snapping still has to
    // give 0.
    const float lastIndex = static_cast<float>(juce::jmax(0, numChoices - 1));
    const float fallback = static_cast<float>(defaultIndex);

    juce::NormalisableRange<float> r(
        0.0f, end, [](float start, float finish, float v) { return start + (finish - start) * v; },
        [](float start, float finish, float v) { return (v - start) / (finish - start); },
        [lastIndex, fallback](float, float, float v)
        {
            if (!std::isfinite(v))
                return fallback;
            // In the default rounding mode halves go to the even index: with six choices, 0.5 maps
            // to 2.5 and snaps to 2.
            return juce::jlimit(0.0f, lastIndex, std::nearbyint(v));
        });
    r.interval = 1.0f;
    return r;
}
} // namespace

// Members initialise in declaration order, so defaultIndex is already clamped when range,
// currentValue and defaultValue use it.
SnappedChoice::SnappedChoice(const juce::ParameterID& parameterId, const juce::String& parameterName,
                             const juce::StringArray& choiceTexts, int defaultIdx, Attributes attributes)
    : juce::RangedAudioParameter(parameterId, parameterName), choices(choiceTexts),
      defaultIndex(juce::jlimit(0, juce::jmax(0, choiceTexts.size() - 1), defaultIdx)),
      range(makeIndexRange(choiceTexts.size(), defaultIndex)), currentValue(static_cast<float>(defaultIndex)),
      defaultValue(range.convertTo0to1(static_cast<float>(defaultIndex))),
      indexToText(std::move(attributes.indexToText)), textToIndex(std::move(attributes.textToIndex))
{
}

SnappedChoice::~SnappedChoice() = default;

int SnappedChoice::indexFor(float normalisedValue) const noexcept
{
    // A non-finite value (a broken host or a corrupt state) falls back to the
    // default rather than to an undefined index.
    if (!std::isfinite(normalisedValue))
        return defaultIndex;
    const float plain = range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, normalisedValue));
    const float snapped = range.snapToLegalValue(plain);
    return juce::jlimit(0, juce::jmax(0, choices.size() - 1), static_cast<int>(std::nearbyint(snapped)));
}

float SnappedChoice::getValue() const
{
    return range.convertTo0to1(currentValue.load());
}

void SnappedChoice::setValue(float newValue)
{
    // With four choices, 0.4 becomes 1.2, is stored as 1, and getValue then returns 1/3.
    currentValue = static_cast<float>(indexFor(newValue));
}

float SnappedChoice::getDefaultValue() const
{
    return defaultValue;
}

int SnappedChoice::getNumSteps() const
{
    return choices.size();
}

bool SnappedChoice::isDiscrete() const
{
    return true;
}

juce::String SnappedChoice::getText(float normalisedValue, int maximumLength) const
{
    const int index = indexFor(normalisedValue);
    if (indexToText)
        return indexToText(index, maximumLength);
    return choices[index];
}

float SnappedChoice::getValueForText(const juce::String& text) const
{
    // Without a converter the match is exact and case-sensitive. Text not found gives -1, which
    // the clamp turns into the first choice.
    int index = textToIndex ? textToIndex(text) : choices.indexOf(text, false);
    index = juce::jlimit(0, juce::jmax(0, choices.size() - 1), index);
    return range.convertTo0to1(static_cast<float>(index));
}

juce::StringArray SnappedChoice::getAllValueStrings() const
{
    return choices;
}

const juce::NormalisableRange<float>& SnappedChoice::getNormalisableRange() const
{
    return range;
}
} // namespace velmor
