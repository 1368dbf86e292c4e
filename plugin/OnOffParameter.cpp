#include "OnOffParameter.h"

#include <cmath>

namespace velmor
{
namespace
{
juce::NormalisableRange<float> onOffRange(float fallback)
{
    juce::NormalisableRange<float> range(0.0f, 1.0f, {}, {},
                                         [fallback](float, float, float v)
                                         { return std::isnan(v) ? fallback : (v >= 0.5f ? 1.0f : 0.0f); });
    range.interval = 1.0f;
    return range;
}
} // namespace

OnOffParameter::OnOffParameter(const juce::ParameterID& parameterId, const juce::String& parameterName,
                               bool defaultOn)
    : juce::AudioParameterBool(parameterId, parameterName, defaultOn), defaultValue(defaultOn ? 1.0f : 0.0f),
      exactRange(onOffRange(defaultValue))
{
}

void OnOffParameter::valueChanged(bool)
{
    // The framework stores the host's value before calling this; storing it
    // again exactly goes through the framework's setter, which calls back here
    // once with nothing left to change.
    auto& base = static_cast<juce::AudioProcessorParameter&>(*this);
    const float stored = base.getValue();
    const float exact = std::isnan(stored) ? defaultValue : (stored >= 0.5f ? 1.0f : 0.0f);
    if (stored != exact)
        base.setValue(exact);
}
} // namespace velmor
