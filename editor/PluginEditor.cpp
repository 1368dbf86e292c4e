#include "PluginEditor.h"

#include "style/Palette.h"

namespace
{
using editor_layout::Slot;

constexpr double defaultScale = 0.85;

struct KeyboardColour
{
    int id;
    // A reference: the palette colour must outlive this table, and it is read when buildKeyboard
    // applies it.
    const juce::Colour& colour;
};

const std::array<KeyboardColour, 8> keyboardColours{{
    {juce::MidiKeyboardComponent::whiteNoteColourId, palette::keyWhite},
    {juce::MidiKeyboardComponent::blackNoteColourId, palette::keyBlack},
    {juce::MidiKeyboardComponent::keySeparatorLineColourId, palette::keySeparator},
    {juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, palette::keyMouseOver},
    {juce::MidiKeyboardComponent::keyDownOverlayColourId, palette::keyDown},
    {juce::MidiKeyboardComponent::shadowColourId, palette::keyShadow},
    {juce::MidiKeyboardComponent::upDownButtonBackgroundColourId, palette::keyButtonBackground},
    {juce::MidiKeyboardComponent::upDownButtonArrowColourId, palette::keyButtonArrow},
}};
} // namespace

VelmorSynthAudioProcessorEditor::VelmorSynthAudioProcessorEditor(VelmorSynthAudioProcessor& p)
    : VelmorScaledEditor(p), audioProcessor(p), sections(*this, p.getParameterState(), controlsById),
      keyboard(p.getKeyboardState(), juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setLookAndFeel(&lookAndFeel);

    // Children are added in stacking order: what comes later lies on top.
    buildDisplays();
    buildPresetBar();
    buildBadge();
    buildCompareBar();
    buildUndoButtons();
    sections.build(arpDisplayComponent());
    glideKnob = sections.getGlideKnob();
    buildOctaveCell();
    buildKeyboard();
    buildFocusRing();

    initialiseCanvas(defaultScale);
    buildPresetPanel();
    applyScale();
}

VelmorSynthAudioProcessorEditor::~VelmorSynthAudioProcessorEditor()
{
    // A learn belongs to the menu that began it; with the editor gone nothing
    // would show it.
    audioProcessor.getMidiMapping().cancelLearning();
    setLookAndFeel(nullptr);
}

// Stores a plain pointer without taking ownership. It neither adds the component as a child nor
// sets its bounds; a second call for the same slot replaces the first.
void VelmorSynthAudioProcessorEditor::place(Slot slot, juce::Component& component) noexcept
{
    slots[(size_t)slot] = &component;
}

// Null for a slot that nothing was placed in, such as sectionArea, whose rectangle goes to the
// sections instead.
juce::Component* VelmorSynthAudioProcessorEditor::getSlotComponent(Slot slot) const noexcept
{
    return slots[(size_t)slot];
}

juce::Component* VelmorSynthAudioProcessorEditor::getControl(const juce::String& id) const
{
    // An unknown id gives null, which the hint and glow painting relies on to skip it.
    const auto it = controlsById.find(id);
    return it == controlsById.end() ? nullptr : it->second;
}

// The sound strip, then the four live displays and the output meter, each in
// its slot; the displays read the processor on every tick.
void VelmorSynthAudioProcessorEditor::buildDisplays()
{
    place(Slot::soundStrip, soundStrip);
    addAndMakeVisible(soundStrip);
    // The pairs hold Component pointers so that displays of different classes can share one loop.
    for (auto [slot, display] : {std::pair<Slot, juce::Component*>{Slot::waveDisplay, &waveDisplay},
                                 {Slot::unisonDisplay, &unisonDisplay},
                                 {Slot::filterDisplay, &filterDisplay},
                                 {Slot::envelopeDisplay, &envelopeDisplay},
                                 {Slot::outputMeter, &outputMeter}})
    {
        addAndMakeVisible(*display);
        place(slot, *display);
    }
}

// The arpeggiator display inside the ARP section; the section keeps its space
// free until there is one.
juce::Component* VelmorSynthAudioProcessorEditor::arpDisplayComponent()
{
    return &arpDisplay;
}

// The badge over the preset box; it takes no clicks.
void VelmorSynthAudioProcessorEditor::buildBadge()
{
    place(Slot::presetBadge, presetBar.presetBadge);
    addAndMakeVisible(presetBar.presetBadge);
}

// The preset panel: outside the canvas, hidden until opened, covering the whole
// editor when shown (getOverlayComponent hands it to the frame).
void VelmorSynthAudioProcessorEditor::buildPresetPanel()
{
    presetBar.createPresetPanel(*this);
}

void VelmorSynthAudioProcessorEditor::buildPresetBar()
{
    presetBar.buildPresetBar();
    place(Slot::presetBox, presetBar.presetBox);
    addAndMakeVisible(presetBar.presetBox);
    prevButton.setButtonText("<");
    nextButton.setButtonText(">");
    initButton.setButtonText("INIT");
    for (auto [slot, button] : {std::pair<Slot, juce::Component*>{Slot::prevButton, &prevButton},
                                {Slot::nextButton, &nextButton},
                                {Slot::initButton, &initButton},
                                {Slot::siteButton, &siteButton},
                                {Slot::presetsButton, &presetsButton},
                                {Slot::favouriteButton, &favouriteButton}})
    {
        place(slot, *button);
        addAndMakeVisible(*button);
    }
    // A click must not flip the star by itself: refreshFavouriteStar sets its state from the
    // favourites store on each tick.
    favouriteButton.setClickingTogglesState(false);
}

void VelmorSynthAudioProcessorEditor::buildCompareBar()
{
    for (auto [slot, button] : {std::pair<Slot, juce::Component*>{Slot::aButton, &aButton},
                                {Slot::bButton, &bButton},
                                {Slot::copyButton, &copyButton}})
    {
        place(slot, *button);
        addAndMakeVisible(*button);
    }
    presetBar.buildCompareBar();
}

void VelmorSynthAudioProcessorEditor::buildUndoButtons()
{
    // Through the processor, under the state lock a host's restore also takes.
    undoButton.onClick = [this] { audioProcessor.undo(); };
    redoButton.onClick = [this] { audioProcessor.redo(); };
    place(Slot::undoButton, undoButton);
    place(Slot::redoButton, redoButton);
    addAndMakeVisible(undoButton);
    addAndMakeVisible(redoButton);
}

void VelmorSynthAudioProcessorEditor::buildOctaveCell()
{
    const auto& def = sections::octaveControl();
    const auto id = sections::text(def.paramId);
    const auto label = sections::text(def.label);
    // The editor owns this cell through octaveCell, while the slot table holds only a plain
    // pointer to it.
    octaveCell = sections.makeChoiceCell(id, label, ParameterSections::choicesFor(id),
                                         sections::text(def.tooltip), label);
    place(Slot::octaveCell, *octaveCell);
    addAndMakeVisible(*octaveCell);
}

// Last on the canvas, so the ring lies over every control.
void VelmorSynthAudioProcessorEditor::buildFocusRing()
{
    addAndMakeVisible(focusRing);
}

void VelmorSynthAudioProcessorEditor::buildKeyboard()
{
    // The keyboard shows one window of the playable range; the buttons beside
    // it move the window, so no scroll arrow lies over a key.
    keyboard.setScrollButtonsVisible(false);
    showKeyboardWindow(editor_layout::lowestVisibleKey);
    // The editor keeps the focus, so its undo keys keep working while playing.
    keyboard.setWantsKeyboardFocus(false);
    for (const auto& c : keyboardColours)
        keyboard.setColour(c.id, c.colour);
    place(Slot::keyboard, keyboard);
    addAndMakeVisible(keyboard);
    for (auto* button : {&keyboardDown, &keyboardUp})
    {
        button->onClick = [this, button]
        { showKeyboardWindow(keyboard_window::movedStart(keyboard.getRangeStart(), button->direction)); };
        addAndMakeVisible(*button);
    }
    place(Slot::keyboardDown, keyboardDown);
    place(Slot::keyboardUp, keyboardUp);
}

void VelmorSynthAudioProcessorEditor::showKeyboardWindow(int start)
{
    keyboard.setAvailableRange(start, keyboard_window::windowEnd(start));
    keyboardDown.setEnabled(keyboard_window::movedStart(start, -1) != start);
    keyboardUp.setEnabled(keyboard_window::movedStart(start, 1) != start);
}

juce::ValueTree VelmorSynthAudioProcessorEditor::getSettingsTree()
{
    // A ValueTree is a handle to shared data, so a property set on the returned tree changes the
    // processor's own state.
    return audioProcessor.getParameterState().state;
}

void VelmorSynthAudioProcessorEditor::useSettings(const std::function<void(juce::ValueTree&)>& use)
{
    // The settings live in the processor's state, which hosts save and restore
    // on threads of their own.
    const velmor::StateGuard::Scope scope(audioProcessor.getStateGuard());
    VelmorScaledEditor::useSettings(use);
}

juce::Component* VelmorSynthAudioProcessorEditor::getOverlayComponent()
{
    return presetBar.presetPanel.get();
}

void VelmorSynthAudioProcessorEditor::layoutCanvas()
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (auto* c = slots[i])
            c->setBounds(editor_layout::fixedBounds[i].rect());

    keyboard.setKeyWidth(editor_layout::keyWidth);
    sections.layout(editor_layout::bounds(Slot::sectionArea));
    focusRing.setBounds(0, 0, designWidth, designHeight);
}

bool VelmorSynthAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.isKeyCode(juce::KeyPress::escapeKey) && audioProcessor.getMidiMapping().learningParameter() >= 0)
    {
        audioProcessor.getMidiMapping().cancelLearning();
        refreshMidiLearn();
        return true;
    }
    if (!mods.isCommandDown()) // Ctrl; Cmd on a Mac
        return false;

    const int code = key.getKeyCode();
    const bool isZ = code == 'Z' || code == 'z';
    const bool isY = code == 'Y' || code == 'y';
    if (isZ && !mods.isShiftDown())
    {
        audioProcessor.undo();
        return true;
    }
    if ((isZ && mods.isShiftDown()) || isY)
    {
        audioProcessor.redo();
        return true;
    }
    return false;
}
