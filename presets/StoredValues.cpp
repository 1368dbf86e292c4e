/*
 * Keeps non-finite numbers out of the parameters. One test serves both a lone value and a whole
 * tree, and whatever fails it gives way to the parameter's plain default. Preparing a restored
 * tree first repairs bad values, then fills gaps, so each ranged parameter ends up with an entry
 * that has a value.
 */
#include "StoredValues.h"

#include <cmath>
#include <limits>

namespace velmor
{
namespace
{
// The framework reads stored values as float, so a finite double beyond the
// float range arrives as infinity as well.
bool finiteAsFloat(const juce::var& stored)
{
    // 1e39 is finite as a double but above the float limit of about 3.4e38, so it is refused; a
    // missing value converts to 0 and passes.
    const auto value = static_cast<double>(stored);
    return std::isfinite(value) && std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}
} // namespace

float defaultPlainValue(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getDefaultValue());
}

float finiteOrDefault(const juce::var& stored, const juce::RangedAudioParameter& parameter)
{
    return finiteAsFloat(stored) ? static_cast<float>(static_cast<double>(stored))
                                 : defaultPlainValue(parameter);
}

void replaceNonFiniteValues(juce::ValueTree& params, juce::AudioProcessorValueTreeState& state)
{
    // A ValueTree is a handle to shared data, so writing through this copy changes params itself.
    for (auto child : params)
    {
        if (!child.hasType(paramType) || !child.hasProperty(paramValueProperty))
            continue;
        auto* parameter = state.getParameter(child.getProperty(paramIdProperty).toString());
        if (parameter == nullptr)
            continue;
        if (!finiteAsFloat(child.getProperty(paramValueProperty)))
            child.setProperty(paramValueProperty, defaultPlainValue(*parameter), nullptr);
    }
}

void prepareRestoredParams(juce::ValueTree& params, juce::AudioProcessorValueTreeState& state)
{
    replaceNonFiniteValues(params, state);
    for (auto* base : state.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (parameter == nullptr)
            continue;
        auto child = params.getChildWithProperty(paramIdProperty, parameter->getParameterID());
        if (!child.isValid())
        {
            child = juce::ValueTree(paramType);
            child.setProperty(paramIdProperty, parameter->getParameterID(), nullptr);
            params.appendChild(child, nullptr);
        }
        // Serves both entries found without a value and those just added; a value already there is
        // kept.
        if (!child.hasProperty(paramValueProperty))
            child.setProperty(paramValueProperty, defaultPlainValue(*parameter), nullptr);
    }
}
} // namespace velmor
