#pragma once

#include "presets/Character.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The line under the top bar describing the live sound: shape, all tags, the
// instrument label and the hint naming the knobs that make this sound.
class SoundStrip : public juce::Component, public juce::TooltipClient
{
public:
    // Called on every editor tick; repaints only when what it shows changed.
    void setSound(const character::Features& features, const juce::String& label,
                  const juce::String& caption);

    void paint(juce::Graphics& g) override;
    juce::String getTooltip() override;
    // The tooltip for a point in the strip, as of the last paint.
    juce::String tooltipAt(juce::Point<float> position) const;

    const std::vector<character::Tag>& getTags() const noexcept { return tags; }
    const juce::String& getLabel() const noexcept { return label; }
    const juce::String& getCaption() const noexcept { return caption; }

private:
    juce::String makeKey(const std::vector<character::Tag>& t, const juce::String& l, const juce::String& c,
                         const character::Features& f) const;

    character::Features features;
    character::Info info;
    juce::String label, caption;
    std::vector<character::Tag> tags;
    std::vector<juce::Rectangle<float>> chipAreas;
    juce::Rectangle<float> shapeArea, captionArea;
    bool firstUpdate = true;
};
