// The controller mapping on the audio thread, and the message thread's reset
// to default and saving of the mapping.
#include "PluginProcessor.h"

#include "../presets/MidiMappingState.h"

namespace
{
constexpr juce::uint8 controlChange = 0xb0;
constexpr std::size_t eventHeaderBytes = sizeof(juce::int32) + sizeof(juce::uint16);

// The controller number of a control change below the channel mode messages, or -1.
int mappableController(const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 3 || (data[0] & 0xf0) != controlChange || data[1] >= velmor::MidiMapping::controllerCount)
        return -1;
    return data[1];
}
} // namespace

void VelmorSynthAudioProcessor::applyMidiMapping(juce::MidiBuffer& midi) noexcept
{
    bool anyMapped = false;
    for (const auto event : midi)
    {
        const int controller = mappableController(event.data, event.numBytes);
        if (controller < 0)
            continue;
        midiMapping.controllerMoved(controller);
        const auto targets = midiMapping.parametersFor(controller);
        if (targets == 0)
            continue;
        anyMapped = true;
        // 0..127 onto the whole normalised range.
        const float normalised = static_cast<float>(event.data[2] & 0x7f) / 127.0f;
        for (int i = 0; i < velmor::param::count; ++i)
            if ((targets >> i) & 1u)
                moveMappedParameter(static_cast<velmor::param::Index>(i), normalised);
    }
    if (anyMapped)
        removeMappedControllers(midi);
}

void VelmorSynthAudioProcessor::moveMappedParameter(velmor::param::Index index, float normalised) noexcept
{
    auto* parameter = rangedParameters[static_cast<size_t>(index)];
    if (parameter == nullptr)
        return;
    // The host is told the value the parameter really takes (a choice snaps to
    // an index), so what it records is what it reads back.
    const float value = parameter->convertTo0to1(parameter->convertFrom0to1(normalised));
    if (value == parameter->getValue())
        return;
    // From the audio thread the wrappers pass the value on lock-free: the VST3
    // one as an output parameter change of this block, the LV2 one through its
    // port cache. A value set off the message thread never enters the undo
    // history (StateGuard), so controller moves make no undo steps.
    parameter->setValueNotifyingHost(value);
}

void VelmorSynthAudioProcessor::removeMappedControllers(juce::MidiBuffer& midi) noexcept
{
    // Copied byte for byte, in order: adding events one by one would search the
    // buffer for each. Without room reserved (a block before prepare, or beyond
    // what any wrapper sends) the controllers stay in for this block.
    auto& kept = unmappedMidi.data;
    if (static_cast<std::size_t>(midi.data.size()) > unmappedMidiRoom)
        return;
    kept.clearQuick();
    const auto* d = midi.data.begin();
    const auto* end = midi.data.end();
    while (d + eventHeaderBytes <= end)
    {
        const auto size = juce::readUnaligned<juce::uint16>(d + sizeof(juce::int32));
        const auto total = eventHeaderBytes + size;
        if (d + total > end)
            break;
        const int controller = mappableController(d + eventHeaderBytes, size);
        if (controller < 0 || midiMapping.parametersFor(controller) == 0)
            kept.addArray(d, static_cast<int>(total));
        d += total;
    }
    // Never more than the buffer held: its storage takes it without growing.
    midi.data.clearQuick();
    midi.data.addArray(kept);
}

void VelmorSynthAudioProcessor::resetToDefault(velmor::param::Index index)
{
    auto* parameter = rangedParameters[static_cast<size_t>(index)];
    if (parameter == nullptr)
        return;
    {
        // Edits the tree has not caught up with belong to the step before.
        const velmor::StateGuard::Scope scope(stateGuard);
        stateGuard.flushValues();
        undoManager.beginNewTransaction("Reset");
    }
    // Set before the lock is taken, as a program change does: the host hears of
    // it without the lock held.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->getDefaultValue());
    parameter->endChangeGesture();
    const velmor::StateGuard::Scope scope(stateGuard);
    stateGuard.flushValues();
}

bool VelmorSynthAudioProcessor::saveMappingAsDefault()
{
    return velmor::midi_mapping::writeFile(velmor::midi_mapping::defaultFile(), midiMapping.entries());
}
