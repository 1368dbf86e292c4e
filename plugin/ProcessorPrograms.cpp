// Programs, the preset reference, user preset loads, A/B switching and the
// saved state of the processor.
#include "PluginProcessor.h"

#include "../presets/StoredValues.h"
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

bool isBankIndex(int program)
{
    return program >= 0 && program < getNumFactoryPresets();
}

juce::StringArray keepSetIds()
{
    juce::StringArray ids;
    for (const auto* id : velmor::param::keepSet)
        ids.add(id);
    return ids;
}
} // namespace

void VelmorSynthAudioProcessor::setCurrentProgram(int index)
{
    if (!isBankIndex(index))
        return;
    currentProgram.exchange(index);
    const auto& preset = getFactoryPresets()[static_cast<size_t>(index)];

    if (isMessageThread())
    {
        // Edits the tree has not caught up with yet belong to the step before, so
        // undoing the program change returns to exactly what was playing.
        parameters.copyState();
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

    // Off the message thread the tree must not be touched: the values go in now
    // through the parameters' thread-safe setters, the reference follows on the
    // message thread. Nothing is recorded for undo.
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

void VelmorSynthAudioProcessor::takeProgramFromReference()
{
    // A damaged state or snapshot may name a program outside the bank; the host
    // must never be told of one.
    if (const auto ref = velmor::readPresetRef(parameters.state); isBankIndex(ref.program))
        currentProgram.exchange(ref.program);
}

void VelmorSynthAudioProcessor::publishPresetReference()
{
    takeProgramFromReference();
    if (!restoringState.load())
        updateHostDisplay(juce::AudioProcessorListener::ChangeDetails()
                              .withProgramChanged(true)
                              .withNonParameterStateChanged(true));
}

void VelmorSynthAudioProcessor::valueTreePropertyChanged(juce::ValueTree& tree,
                                                         const juce::Identifier& property)
{
    if (tree == parameters.state && (property == velmor::presetProgramId || property == velmor::presetUserId))
        publishPresetReference();
}

void VelmorSynthAudioProcessor::valueTreeRedirected(juce::ValueTree& tree)
{
    if (tree == parameters.state)
        publishPresetReference();
}

bool VelmorSynthAudioProcessor::loadUserPreset(const juce::String& name)
{
    if (!userPresets.loadPreset(name, keepSetIds()))
        return false;
    // Joins the store's "Preset" transaction, so undo restores the reference too.
    auto tree = parameters.state;
    velmor::writePresetRef({velmor::PresetRef::userPreset, name.trim()}, tree, &undoManager);
    return true;
}

void VelmorSynthAudioProcessor::markUserPreset(const juce::String& name)
{
    auto tree = parameters.state;
    velmor::writePresetRef({velmor::PresetRef::userPreset, name.trim()}, tree, nullptr);
}

void VelmorSynthAudioProcessor::toggleAB()
{
    if (auto* um = parameters.undoManager)
    {
        um->beginNewTransaction("A/B");
        // The undo manager takes ownership and runs the action at once.
        um->perform(std::make_unique<velmor::ABCompare::ToggleAction>(abCompare).release());
        return;
    }
    abCompare.toggle();
}

void VelmorSynthAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::ValueTree root(velmorStateType);
    root.setProperty(currentProgramId, currentProgram.load(), nullptr);
    root.appendChild(parameters.copyState(), nullptr);
    // Taken after the parameter state's lock is released: the two locks are never held together.
    abCompare.saveTo(root);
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

    if (auto params = root.getChildWithName(parameters.state.getType()).createCopy(); params.isValid())
    {
        velmor::prepareRestoredParams(params, parameters);
        parameters.replaceState(params);
        // A program chosen off the message thread before this restore would
        // otherwise write its reference over the restored one.
        pendingProgram.exchange(-1);
    }

    const int stored = root.getProperty(currentProgramId, 0);
    currentProgram.exchange(juce::jlimit(0, getNumFactoryPresets() - 1, stored));

    if (!parameters.state.hasProperty(velmor::presetProgramId))
    {
        auto tree = parameters.state;
        velmor::writePresetRef({currentProgram.load(), {}}, tree, nullptr);
    }

    abCompare.loadFrom(root);
    takeProgramFromReference();

    restoringState.store(previousRestoring);
}
