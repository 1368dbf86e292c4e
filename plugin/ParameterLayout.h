#pragma once

#include "ParamText.h"
#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmor
{
enum class ParamKind
{
    continuous,
    choice,
    onOff
};

// One row of the parameter table. A skew centre of 0 means a linear range;
// otherwise the middle of the control's travel lands on that value.
struct ParamDef
{
    const char* id;
    const char* name;
    ParamKind kind;
    float start = 0.0f;
    float end = 1.0f;
    float interval = 0.0f;
    float skewCentre = 0.0f;
    float defaultValue = 0.0f;
    ParamTextStyle style = ParamTextStyle::percent;
    juce::StringArray choices = {};
    float skew = 1.0f; // explicit skew when skewCentre is 0 (only "chorus_rate")
};

// Every parameter in registration order; index i is param::Index i.
const std::vector<ParamDef>& parameterDefinitions();

float skewForCentre(float start, float end, float centre);
juce::NormalisableRange<float> rangeFor(const ParamDef& def);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace velmor
