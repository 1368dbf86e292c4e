#pragma once

#include "presets/Character.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Laid over the preset box: the current preset's category pill, two tags and
// its shape. Clicks pass through to the box.
class PresetBoxBadge : public juce::Component
{
public:
    PresetBoxBadge();

    // Called on every editor tick; repaints only when what it shows changed.
    void setSound(const juce::String& text, const character::Features& features);

    const juce::String& getText() const noexcept { return text; }
    const std::vector<character::Tag>& getTags() const noexcept { return tags; }

    // Where the box may draw the preset's name: between the pill and the chips
    // (in the badge's coordinates, which are the box's).
    juce::Range<int> freeTextSpan() const;
    // Called when that span may have moved: a new sound or a new size.
    std::function<void()> onLayoutChanged;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::String text;
    character::Features features;
    std::vector<character::Tag> tags;
    juce::Colour shapeColour;
    juce::String changeKey;
};

// Text that changes exactly when the badge or strip would draw something else.
juce::String envelopeKey(const character::Features& f);
