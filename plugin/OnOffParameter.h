#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmor
{
// The framework's on/off parameter, holding exactly 0 or 1. The framework's
// class keeps whatever a host sends (0.2348 reads as off but is reported back
// as 0.2348), and the parameter state then skips restoring a saved 0 because
// its rounded raw value already matches. A non-finite value becomes the default.
class OnOffParameter : public juce::AudioParameterBool
{
public:
    OnOffParameter(const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultOn);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return exactRange; }

protected:
    void valueChanged(bool newValue) override;

private:
    const float defaultValue;
    const juce::NormalisableRange<float> exactRange;
};
} // namespace velmor
