/*
 * Polls the processor on each editor tick and brings the buttons, displays, hints and glows into
 * line with it. The preset box, compare buttons and hints are refreshed only when they differ from
 * what was last shown, while the other steps run every time. Hints and glows are drawn by the
 * canvas, so their steps change the shared state and then hand the old and new areas to
 * repaintCanvas.
 */
#include "PluginEditor.h"

#include "presets/Character.h"
#include "presets/FactoryBank.h"

void VelmorSynthAudioProcessorEditor::editorTimerTick()
{
    if (audioProcessor.getABCompare().getActiveSlot() != lastAbSlot)
    {
        lastAbSlot = audioProcessor.getABCompare().getActiveSlot();
        updateCompareButtons();
    }

    const auto ref = audioProcessor.currentPresetRef();
    // Both parts are compared because user presets share one program value and differ by name.
    if (ref.program != lastPresetProgram || ref.userName != lastPresetUser)
        refreshPresetBox();

    refreshCopyFlash();
    refreshUndoRedo();
    refreshGlideDimming();
    refreshDisplays();

    // Read again: refreshing the preset box may have changed it.
    const auto current = audioProcessor.currentPresetRef();
    refreshSoundDescription(current);
    updateMacroGlow();
    refreshFavouriteStar(current);
    refreshBadge(current);
    refreshMidiLearn();
}

bool VelmorSynthAudioProcessorEditor::isFactoryIndex(int program) const noexcept
{
    return program >= 0 && program < getNumFactoryPresets();
}

// Gives the parameter's value in its own range, not normalised to 0..1. An unknown ID reads as 0,
// which a caller can't tell from a real 0.
float VelmorSynthAudioProcessorEditor::rawValue(const char* id) const noexcept
{
    if (auto* value = audioProcessor.getParameterState().getRawParameterValue(id))
        return value->load();
    return 0.0f;
}

void VelmorSynthAudioProcessorEditor::updateCompareButtons()
{
    presetBar.updateCompareButtons();
}

void VelmorSynthAudioProcessorEditor::refreshPresetBox()
{
    presetBar.refreshPresetBox();
    // Read after the box is refreshed, which may change the preset; remembering an earlier reading
    // would make the next tick refresh again.
    const auto ref = audioProcessor.currentPresetRef();
    lastPresetProgram = ref.program;
    lastPresetUser = ref.userName;
}

void VelmorSynthAudioProcessorEditor::refreshCopyFlash()
{
    presetBar.tickCopyFlash();
}

void VelmorSynthAudioProcessorEditor::refreshUndoRedo()
{
    undoButton.setEnabled(audioProcessor.canUndo());
    redoButton.setEnabled(audioProcessor.canRedo());
}

void VelmorSynthAudioProcessorEditor::refreshGlideDimming()
{
    // Without this check a missing play_mode would read as 0, pass for Poly and dim the knob.
    if (glideKnob == nullptr ||
        audioProcessor.getParameterState().getRawParameterValue("play_mode") == nullptr)
        return;
    glideKnob->setDimmed(rawValue("play_mode") < 0.5f); // Poly glides nowhere
}

void VelmorSynthAudioProcessorEditor::refreshDisplays()
{
    for (auto slot : {editor_layout::Slot::waveDisplay, editor_layout::Slot::unisonDisplay,
                      editor_layout::Slot::filterDisplay, editor_layout::Slot::envelopeDisplay})
        if (auto* display = getSlotComponent(slot))
            display->repaint();
    outputMeter.tick();
    // The arpeggio's playing step moves on its own, with nothing else to repaint it.
    arpDisplay.repaint();
}

void VelmorSynthAudioProcessorEditor::refreshSoundDescription(const velmor::PresetRef& ref)
{
    auto& state = audioProcessor.getParameterState();
    juce::String label;
    // The label stays empty when the program is neither a factory index nor the user preset value.
    if (isFactoryIndex(ref.program))
        label = character::instrumentLabel(getFactoryPresetName(ref.program),
                                           getFactoryPresetCategory(ref.program));
    else if (ref.program == velmor::PresetRef::userPreset)
        label = "My preset";

    const auto features = character::featuresFromParameters(state);
    const auto info = character::analyse(features);
    // The callback lets the hint code ask whether a parameter ID exists in this state.
    const auto hint = character::tweakHint(
        features, info, [&state](const juce::String& id) { return state.getParameter(id) != nullptr; });
    soundStrip.setSound(features, label, hint.caption);

    if (hint.ids != hintIds)
    {
        // The old areas must be taken before hintIds is replaced, or the previous outlines would
        // stay on the canvas. If the hint moves from one knob to another, both are repainted.
        auto areas = hintAreas();
        hintIds = hint.ids;
        areas.add(hintAreas());
        repaintCanvas(areas);
    }
}

void VelmorSynthAudioProcessorEditor::updateMacroGlow()
{
    // Filled in macros() order, which MacroGlow::tick relies on to match each value with its
    // macro.
    std::array<float, 4> values{};
    const auto& macros = MacroGlow::macros();
    for (size_t i = 0; i < macros.size(); ++i)
        values[i] = rawValue(macros[i].paramId);
    // The glows that were lit and those lit now: a fading glow repaints its own
    // rectangles, not the canvas.
    auto areas = glowAreas();
    if (macroGlow.tick(values))
    {
        areas.add(glowAreas());
        repaintCanvas(areas);
    }
}

void VelmorSynthAudioProcessorEditor::refreshFavouriteStar(const velmor::PresetRef& ref)
{
    const bool factory = isFactoryIndex(ref.program);
    favouriteButton.setEnabled(factory);
    // The factory test comes first, so the name lookup never gets an index outside the bank.
    // Without dontSendNotification the refresh would notify the button's listeners as a user's
    // change does.
    favouriteButton.setToggleState(factory && favourites.isFavorite(getFactoryPresetName(ref.program)),
                                   juce::dontSendNotification);
}

void VelmorSynthAudioProcessorEditor::refreshBadge(const velmor::PresetRef& ref)
{
    juce::ignoreUnused(ref);
    presetBar.updateBadge();
}
