// Programs, the preset reference and the saved state of the processor.
#include "PluginProcessor.h"

#include "PresetRef.h"

namespace
{
const juce::Identifier velmorStateType{"VelmorState"};
const juce::Identifier currentProgramId{"currentProgram"};

bool isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

void VelmorSynthAudioProcessor::setCurrentProgram(int index)
{
    if (index < 0 || index >= getNumFactoryPresets())
        return;
    currentProgram.exchange(index);
    const auto& preset = getFactoryPresets()[static_cast<size_t>(index)];

    if (isMessageThread())
    {
        undoManager.beginNewTransaction("Preset");
        auto tree = parameters.state;
        velmor::writePresetRef({index, {}}, tree, &undoManager);
        applyFactoryPreset(parameters, preset);
        // Flushing through the undo manager puts the new values into the same
        // "Preset" transaction, so one undo reverts values and reference together.
        // copyState takes the parameter state's lock while it flushes.
        parameters.copyState();
        return;
    }

    applyFactoryPreset(parameters, preset);
    pendingProgram.exchange(index);
    triggerAsyncUpdate();
}

void VelmorSynthAudioProcessor::handleAsyncUpdate()
{
    const int program = pendingProgram.exchange(-1);
    if (program >= 0)
    {
        auto tree = parameters.state;
        velmor::writePresetRef({program, {}}, tree, nullptr);
    }
}

void VelmorSynthAudioProcessor::publishPresetReference()
{
    const auto ref = velmor::readPresetRef(parameters.state);
    if (ref.program >= 0)
        currentProgram.exchange(ref.program);
    if (!restoringState.load())
        updateHostDisplay(juce::AudioProcessorListener::ChangeDetails()
                              .withProgramChanged(true)
                              .withNonParameterStateChanged(true));
}

void VelmorSynthAudioProcessor::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == parameters.state && (property == velmor::presetProgramId || property == velmor::presetUserId))
        publishPresetReference();
}

void VelmorSynthAudioProcessor::valueTreeRedirected(juce::ValueTree& tree)
{
    if (tree == parameters.state)
        publishPresetReference();
}

void VelmorSynthAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::ValueTree root(velmorStateType);
    root.setProperty(currentProgramId, currentProgram.load(), nullptr);
    root.appendChild(parameters.copyState(), nullptr);
    if (const auto xml = root.createXml())
        copyXmlToBinary(*xml, destData);
}

void VelmorSynthAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(velmorStateType.toString()))
        return;

    const bool previousRestoring = restoringState.exchange(true);
    const auto root = juce::ValueTree::fromXml(*xml);

    const auto params = root.getChildWithName(parameters.state.getType());
    if (params.isValid())
        parameters.replaceState(params);

    const int stored = root.getProperty(currentProgramId, 0);
    currentProgram.exchange(juce::jlimit(0, getNumFactoryPresets() - 1, stored));

    if (!parameters.state.hasProperty(velmor::presetProgramId))
    {
        auto tree = parameters.state;
        velmor::writePresetRef({currentProgram.load(), {}}, tree, nullptr);
    }

    if (const auto ref = velmor::readPresetRef(parameters.state); ref.program >= 0)
        currentProgram.exchange(ref.program);

    restoringState.store(previousRestoring);
}
