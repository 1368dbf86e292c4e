#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmor
{
// A choice parameter whose stored value is always a whole index, whatever
// normalised value a host sends. Its range snaps with the same halves-to-even
// rounding as setValue, so the raw value that the parameter state publishes is
// always exactly the index the parameter holds.
class SnappedChoice : public juce::RangedAudioParameter
{
public:
    using IndexToText = std::function<juce::String(int index, int maximumLength)>;
    using TextToIndex = std::function<int(const juce::String& text)>;

    struct Attributes
    {
        IndexToText indexToText;
        TextToIndex textToIndex;
    };

    SnappedChoice(const juce::ParameterID& parameterId, const juce::String& parameterName,
                  const juce::StringArray& choiceTexts, int defaultIndex, Attributes attributes = {});
    ~SnappedChoice() override;

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText(float normalisedValue, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    int getIndex() const noexcept { return static_cast<int>(currentValue.load()); }
    const juce::StringArray& getChoices() const noexcept { return choices; }

private:
    int indexFor(float normalisedValue) const noexcept;

    const juce::StringArray choices;
    const int defaultIndex;
    const juce::NormalisableRange<float> range;
    std::atomic<float> currentValue;
    const float defaultValue;
    const IndexToText indexToText;
    const TextToIndex textToIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SnappedChoice)
};
} // namespace velmor
