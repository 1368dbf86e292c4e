#pragma once

#include "SectionTable.h"
#include "editor/controls/Cells.h"
#include "editor/controls/LabeledKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

// Builds the titled parameter sections from the section table and lays them
// out in their rows. The controls become children of the owner (the editor),
// in table order, which is also their stacking order.
class ParameterSections
{
public:
    using ControlMap = std::map<juce::String, juce::Component*>;

    struct Item
    {
        juce::Component* component; // null: the space is kept but nothing sits in it
        float weight;
    };

    struct Section
    {
        juce::String title;
        juce::Colour accent;
        juce::Label titleLabel;
        std::vector<Item> items;
        juce::Rectangle<int> bounds; // design units, set by layout()
    };

    ParameterSections(juce::Component& owner, juce::AudioProcessorValueTreeState& state,
                      ControlMap& controlsById);

    // Every section and control of the table. The arpeggiator display, when
    // given, is added after the GATE knob and takes its share of the ARP row.
    void build(juce::Component* arpDisplay);

    Section& addSection(int row, const juce::String& title, juce::Colour accent);
    LabeledKnob& addKnob(Section& section, const juce::String& id, const juce::String& label,
                         const juce::String& tooltip);
    ChoiceCell& addChoice(Section& section, const juce::String& id, const juce::String& label,
                          const juce::StringArray& choices, const juce::String& tooltip);
    ButtonCell& addToggle(Section& section, const juce::String& label, const juce::String& tooltip);

    // A choice cell outside any section (the keyboard's OCTAVE selector); the
    // caller adds it and places it.
    std::unique_ptr<ChoiceCell> makeChoiceCell(const juce::String& id, const juce::String& label,
                                               const juce::StringArray& choices, const juce::String& tooltip,
                                               const juce::String& accessibleTitle);

    // Lays the rows out inside the section area.
    void layout(juce::Rectangle<int> area);

    const std::vector<std::unique_ptr<Section>>& getSections() const noexcept { return sections; }
    const std::vector<std::vector<Section*>>& getRows() const noexcept { return rows; }
    LabeledKnob* getGlideKnob() const noexcept { return glideKnob; }

    // The choice texts of a parameter, as its layout defines them.
    static juce::StringArray choicesFor(const juce::String& id);

private:
    juce::Component& owner;
    juce::AudioProcessorValueTreeState& state;
    ControlMap& controlsById;

    std::vector<std::unique_ptr<Section>> sections;
    std::vector<std::unique_ptr<LabeledKnob>> knobs;
    std::vector<std::unique_ptr<ChoiceCell>> choiceCells;
    std::vector<std::unique_ptr<ButtonCell>> buttonCells;
    std::vector<std::vector<Section*>> rows;
    LabeledKnob* glideKnob = nullptr;

    JUCE_DECLARE_NON_COPYABLE(ParameterSections)
};
