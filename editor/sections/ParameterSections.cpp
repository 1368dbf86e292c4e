/*
 * Turns the section table into live controls and later positions them. build opens a section for
 * each table entry and adds its controls one by one; addKnob, addChoice and addToggle create the
 * widget, record it in the shared id map, make it a child of the owner and append an item with its
 * weight. layout, run after build, collects those weights row by row, gets rectangles from the
 * geometry functions and applies them by index, so the item order set while building decides what
 * lands where.
 */
#include "ParameterSections.h"

#include "SectionLayout.h"
#include "editor/style/Palette.h"
#include "plugin/ParameterLayout.h"

namespace
{
// The section name tells apart controls that share a caption: the two A knobs become "FILTER ENV
// A" and "AMP ENV A" for a screen reader.
juce::String accessibleTitle(const juce::String& section, const juce::String& caption)
{
    // "ARP" in ARP is one word, not two.
    return section.isEmpty() || section == caption ? caption : section + " " + caption;
}

void styleCellCaption(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, palette::captionText);
    label.setFont(juce::Font(10.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centred);
    label.setInterceptsMouseClicks(false, false);
}
} // namespace

// Only references are kept, so the owner, the state and the map must outlive this object. The map
// receives raw pointers to the controls and must not be used for them once they are destroyed.
ParameterSections::ParameterSections(juce::Component& ownerToUse,
                                     juce::AudioProcessorValueTreeState& stateToUse, ControlMap& controls)
    : owner(ownerToUse), state(stateToUse), controlsById(controls)
{
}

// An id with no definition gives an empty list, which leads to a combo box without items rather
// than an error.
juce::StringArray ParameterSections::choicesFor(const juce::String& id)
{
    for (const auto& def : velmor::parameterDefinitions())
        if (id == def.id)
            return def.choices;
    return {};
}

void ParameterSections::build(juce::Component* arpDisplay)
{
    using sections::ControlKind;
    using sections::text;

    // In sections::sectionTable() the name means the namespace, although the class has a member
    // called sections: lookup before :: ignores variables. Everything is appended, so a second
    // build would add a second set of controls.
    for (const auto& def : sections::sectionTable())
    {
        auto& section = addSection(def.row, text(def.title), juce::Colour(def.accent));
        for (const auto& c : def.controls)
        {
            const auto id = text(c.paramId);
            switch (c.kind)
            {
            case ControlKind::knob:
                addKnob(section, id, text(c.label), text(c.tooltip));
                break;
            case ControlKind::choice:
                addChoice(section, id, text(c.label), choicesFor(id), text(c.tooltip));
                break;
            case ControlKind::toggle:
                addToggle(section, text(c.label), text(c.tooltip));
                break;
            case ControlKind::arpDisplay:
                // Without a display, the item below is still added with a null component, so the
                // other controls of the row keep the same widths either way. The display stays the
                // property of the caller, as adding a child does not transfer ownership, and it
                // gets no entry in the id map.
                if (arpDisplay != nullptr)
                {
                    arpDisplay->setInterceptsMouseClicks(false, false);
                    owner.addAndMakeVisible(*arpDisplay);
                }
                section.items.push_back({arpDisplay, sections::weightFor(c.kind)});
                break;
            }
        }
    }
}

ParameterSections::Section& ParameterSections::addSection(int row, const juce::String& title,
                                                          juce::Colour accent)
{
    // Each section is allocated on its own, so this reference and the pointers kept in rows stay
    // valid when the vector grows.
    auto& section = *sections.emplace_back(std::make_unique<Section>());
    section.title = title;
    section.accent = accent;

    auto& label = section.titleLabel;
    label.setText(title, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, accent);
    label.setFont(juce::Font(12.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setBorderSize({0, 4, 0, 0});
    label.setInterceptsMouseClicks(false, false);
    owner.addAndMakeVisible(label);

    // row must not be negative, since the cast would turn it into a huge index. Skipping a number
    // leaves empty rows in between, and layout still reserves height for them.
    if ((size_t)row >= rows.size())
        rows.resize((size_t)row + 1);
    rows[(size_t)row].push_back(&section);
    return section;
}

LabeledKnob& ParameterSections::addKnob(Section& section, const juce::String& id, const juce::String& label,
                                        const juce::String& tooltip)
{
    auto& knob = *knobs.emplace_back(std::make_unique<LabeledKnob>(state, id, label, section.accent));
    controlsById[id] = &knob;
    owner.addAndMakeVisible(knob);
    section.items.push_back({&knob, sections::weightFor(sections::ControlKind::knob)});

    // The caption shows the same tooltip, so hovering either explains the knob.
    knob.getSlider().setTooltip(tooltip);
    knob.getLabel().setTooltip(tooltip);
    knob.getSlider().setTitle(accessibleTitle(section.title, label));
    knob.getSlider().setWantsKeyboardFocus(true);
    // The caption is the slider's title already; a screen reader need not read it twice.
    knob.getLabel().setAccessible(false);

    if (id == "glide")
        glideKnob = &knob;
    return knob;
}

std::unique_ptr<ChoiceCell> ParameterSections::makeChoiceCell(const juce::String& id,
                                                              const juce::String& label,
                                                              const juce::StringArray& choices,
                                                              const juce::String& tooltip,
                                                              const juce::String& title)
{
    // The map gets a raw pointer to the cell while ownership goes to the caller. addChoice stores
    // the cell in choiceCells; any other caller has to keep it alive for as long as the map entry
    // is used.
    auto cell = std::make_unique<ChoiceCell>();
    styleCellCaption(cell->label, label);
    cell->label.setAccessible(false);

    auto& box = cell->comboBox;
    // Item ids start at 1 because a combo box reserves 0 for "nothing selected".
    box.addItemList(choices, 1);
    box.setJustificationType(juce::Justification::centred);
    box.setTooltip(tooltip);
    box.setTitle(title);
    // A combo box tells screen readers its selected text as its name; the
    // control's own name goes with it as the description.
    box.setDescription(title);
    // Items first: the attachment selects the parameter's current item.
    if (state.getParameter(id) != nullptr)
        cell->attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(state, id, box);

    controlsById[id] = cell.get();
    return cell;
}

ChoiceCell& ParameterSections::addChoice(Section& section, const juce::String& id, const juce::String& label,
                                         const juce::StringArray& choices, const juce::String& tooltip)
{
    auto& cell = *choiceCells.emplace_back(
        makeChoiceCell(id, label, choices, tooltip, accessibleTitle(section.title, label)));
    owner.addAndMakeVisible(cell);
    section.items.push_back({&cell, sections::weightFor(sections::ControlKind::choice)});
    return cell;
}

ButtonCell& ParameterSections::addToggle(Section& section, const juce::String& label,
                                         const juce::String& tooltip)
{
    // Toggles take their id from here and not from the table entry, so a second toggle in the
    // table would also control arp_on and replace the first one in the map.
    const juce::String id{"arp_on"};
    auto& cell = *buttonCells.emplace_back(std::make_unique<ButtonCell>());
    styleCellCaption(cell.label, label);
    cell.label.setAccessible(false);

    auto& button = cell.button;
    button.setButtonText("OFF");
    button.setClickingTogglesState(true);
    button.setColour(juce::TextButton::buttonOnColourId, section.accent.darker(0.35f));
    // Installed before the attachment is made: if the parameter is already on, the attachment
    // switches the button during its construction and this callback changes the text to "ON". It
    // also runs on hover and press, where it just writes the same text again. The captured button
    // owns the callback, so the reference cannot outlive it.
    button.onStateChange = [&button] { button.setButtonText(button.getToggleState() ? "ON" : "OFF"); };
    button.setTooltip(tooltip);
    button.setTitle(accessibleTitle(section.title, label));
    if (state.getParameter(id) != nullptr)
        cell.attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(state, id, button);

    controlsById[id] = &cell;
    owner.addAndMakeVisible(cell);
    section.items.push_back({&cell, sections::weightFor(sections::ControlKind::toggle)});
    return cell;
}

void ParameterSections::layout(juce::Rectangle<int> area)
{
    // One area comes back per row, so r is valid for both lists. In the same way, geometry holds
    // one entry per section and one rectangle per item, null components included.
    const auto areas = sections::rowAreas(area, (int)rows.size());
    for (size_t r = 0; r < areas.size(); ++r)
    {
        const auto& row = rows[r];
        std::vector<std::vector<float>> weights;
        for (const auto* s : row)
        {
            auto& w = weights.emplace_back();
            for (const auto& item : s->items)
                w.push_back(item.weight);
        }

        const auto geometry = sections::layoutRow(areas[r], weights);
        for (size_t i = 0; i < row.size(); ++i)
        {
            auto& s = *row[i];
            s.bounds = geometry[i].bounds;
            s.titleLabel.setBounds(geometry[i].title);
            for (size_t j = 0; j < s.items.size(); ++j)
                if (auto* c = s.items[j].component)
                    c->setBounds(geometry[i].items[j]);
        }
    }
}
