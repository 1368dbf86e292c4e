// Programs, the preset reference, user preset loads, A/B switching and the
// saved state of the processor.
#include "PluginProcessor.h"

#include "../presets/MidiMappingState.h"
#include "../presets/StoredValues.h"
#include "../presets/XmlCheck.h"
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
        {
            // Edits the tree has not caught up with yet belong to the step before, so
            // undoing the program change returns to exactly what was playing.
            const velmor::StateGuard::Scope scope(stateGuard);
            stateGuard.flushValues();
        }
        // The values go in before the lock is taken: the host hears of each one,
        // and the flush below finds the tree's listeners nothing to pass on.
        applyFactoryPreset(parameters, preset);

        const velmor::StateGuard::Scope scope(stateGuard);
        undoManager.beginNewTransaction("Preset");
        auto tree = parameters.state;
        velmor::writePresetRef({index, {}}, tree, &undoManager);
        // Values set here go through the undo manager, into the same "Preset"
        // transaction, so one undo reverts values and reference together.
        stateGuard.flushValues();
        return;
    }

    // Off the message thread the tree is not written: the values go in now
    // through the parameters' thread-safe setters, the reference follows on the
    // message thread. Values set on this thread never enter the undo history.
    applyFactoryPreset(parameters, preset);
    pendingProgram.exchange(index);
    triggerAsyncUpdate();
}

void VelmorSynthAudioProcessor::handleAsyncUpdate()
{
    {
        const velmor::StateGuard::Scope scope(stateGuard);
        const int program = pendingProgram.exchange(-1);
        if (program >= 0)
        {
            // The program's values reach the tree with the next flush, which knows
            // them for a host thread's and leaves them out of the undo history.
            auto tree = parameters.state;
            velmor::writePresetRef({program, {}}, tree, nullptr);
        }
    }
    sendPendingHostNotifications();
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
        notifyHost(programChange | nonParameterChange);
}

void VelmorSynthAudioProcessor::notifyHost(int changes)
{
    pendingHostChanges.fetch_or(changes);
    if (!velmor::StateGuard::isHeldByThisThread())
        sendPendingHostNotifications();
}

void VelmorSynthAudioProcessor::sendPendingHostNotifications()
{
    if (!isMessageThread())
    {
        if (pendingHostChanges.load() != 0)
            triggerAsyncUpdate();
        return;
    }
    const int changes = pendingHostChanges.exchange(0);
    if (changes == 0)
        return;
    updateHostDisplay(juce::AudioProcessorListener::ChangeDetails()
                          .withProgramChanged((changes & programChange) != 0)
                          .withNonParameterStateChanged((changes & nonParameterChange) != 0));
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
    const velmor::StateGuard::Scope scope(stateGuard);
    if (!userPresets.loadPreset(name, keepSetIds()))
        return false;
    // Joins the store's "Preset" transaction, so undo restores the reference too.
    auto tree = parameters.state;
    velmor::writePresetRef({velmor::PresetRef::userPreset, name.trim()}, tree, &undoManager);
    return true;
}

void VelmorSynthAudioProcessor::markUserPreset(const juce::String& name)
{
    const velmor::StateGuard::Scope scope(stateGuard);
    auto tree = parameters.state;
    velmor::writePresetRef({velmor::PresetRef::userPreset, name.trim()}, tree, nullptr);
}

void VelmorSynthAudioProcessor::toggleAB()
{
    const velmor::StateGuard::Scope scope(stateGuard);
    if (auto* um = parameters.undoManager)
    {
        um->beginNewTransaction("A/B");
        // The undo manager takes ownership and runs the action at once.
        um->perform(std::make_unique<velmor::ABCompare::ToggleAction>(abCompare).release());
        return;
    }
    abCompare.toggle();
}

bool VelmorSynthAudioProcessor::undo()
{
    const velmor::StateGuard::Scope scope(stateGuard);
    // Edits not yet in the tree are part of the step being undone.
    stateGuard.flushValues();
    return undoManager.undo();
}

bool VelmorSynthAudioProcessor::redo()
{
    const velmor::StateGuard::Scope scope(stateGuard);
    return undoManager.redo();
}

bool VelmorSynthAudioProcessor::canUndo()
{
    const velmor::StateGuard::Scope scope(stateGuard);
    return undoManager.canUndo();
}

bool VelmorSynthAudioProcessor::canRedo()
{
    const velmor::StateGuard::Scope scope(stateGuard);
    return undoManager.canRedo();
}

velmor::PresetRef VelmorSynthAudioProcessor::currentPresetRef()
{
    const velmor::StateGuard::Scope scope(stateGuard);
    return velmor::readPresetRef(parameters.state);
}

void VelmorSynthAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    juce::ValueTree root(velmorStateType);
    {
        // Read under the lock, without writing the live tree or the undo history:
        // hosts save from threads of their own.
        const velmor::StateGuard::Scope scope(stateGuard);
        root.setProperty(currentProgramId, currentProgram.load(), nullptr);
        root.appendChild(stateGuard.copyCurrentState(), nullptr);
        abCompare.saveTo(root);
    }
    // Without a mapping the state is laid out as before the mapping existed.
    if (const auto mapping = midiMapping.entries(); !mapping.empty())
        root.appendChild(velmor::midi_mapping::toTree(mapping), nullptr);
    if (const auto xml = root.createXml())
        copyXmlToBinary(*xml, destData);
}

void VelmorSynthAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = velmor::checkedXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(velmorStateType.toString()))
        return;

    const auto root = juce::ValueTree::fromXml(*xml);
    auto params = root.getChildWithName(parameters.state.getType()).createCopy();
    if (params.isValid())
    {
        velmor::prepareRestoredParams(params, parameters);
        // The parameters take their values before the lock is taken, so the host
        // hears of them (where it listens) without the lock held; the tree then
        // matches them and its listeners find nothing to pass on.
        stateGuard.setValuesFrom(params);
    }

    const velmor::StateGuard::Scope scope(stateGuard);
    const bool previousRestoring = restoringState.exchange(true);
    if (params.isValid())
    {
        // In place rather than replaceState, which would flush through the undo
        // manager here while the editor may open a transaction on the message thread.
        stateGuard.adopt(params);
        undoManager.clearUndoHistory();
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
    // A state from before the mapping existed has no mapping.
    midiMapping.setEntries(
        velmor::midi_mapping::fromTree(root.getChildWithName(velmor::midi_mapping::treeType)));

    restoringState.store(previousRestoring);
}
