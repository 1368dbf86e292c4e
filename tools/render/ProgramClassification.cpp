/*
 * Derives features from a factory preset, analyses them into tags and joins the tag labels with
 * spaces; a program number outside the bank gives an empty string.
 */
#include "ProgramClassification.h"

#include "presets/Character.h"
#include "presets/FactoryBank.h"

juce::String describeFactoryProgram(const juce::AudioProcessorValueTreeState& state, int program)
{
    if (program < 0 || program >= getNumFactoryPresets())
        return {};
    const auto& preset = getFactoryPresets()[static_cast<size_t>(program)];
    juce::StringArray labels;
    for (const auto& tag :
         character::makeTags(character::analyse(character::featuresFromPreset(state, preset)), 99))
        labels.add(tag.label);
    return labels.joinIntoString(" ");
}
