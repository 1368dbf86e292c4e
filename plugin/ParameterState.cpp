#include "ParameterState.h"

namespace velmor
{
namespace
{
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

thread_local int accessDepth = 0;

bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

// The framework writes a value only when it differs as a float, so that a value
// read from a document keeps its exact text; so do we.
bool holds(const juce::ValueTree& child, float value)
{
    const auto* stored = child.getPropertyPointer(valueProperty);
    return stored != nullptr && static_cast<float>(*stored) == value;
}
} // namespace

ParameterState::ParameterState(juce::AudioProcessor& processorToConnectTo, juce::UndoManager* undoManagerToUse,
                               const juce::Identifier& valueTreeType, ParameterLayout parameterLayout)
    : juce::AudioProcessorValueTreeState(processorToConnectTo, undoManagerToUse, valueTreeType,
                                         std::move(parameterLayout))
{
    const auto& all = processor.getParameters();
    ranged.resize(static_cast<size_t>(all.size()), nullptr);
    rawValues.resize(ranged.size(), nullptr);
    setOnMessageThread = std::vector<std::atomic<bool>>(ranged.size());
    for (auto* base : all)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base))
        {
            const auto index = static_cast<size_t>(parameter->getParameterIndex());
            ranged[index] = parameter;
            rawValues[index] = getRawParameterValue(parameter->getParameterID());
            parameter->addListener(this);
        }
}

ParameterState::~ParameterState()
{
    // The framework's timer is a private base; its callback must not reach this
    // object once the members below are gone.
    ((juce::Timer*) static_cast<juce::AudioProcessorValueTreeState*>(this))->stopTimer();
    for (auto* parameter : ranged)
        if (parameter != nullptr)
            parameter->removeListener(this);
}

juce::ValueTree::Listener* ParameterState::frameworkListener() noexcept
{
    // A private base of the framework class; the C-style cast is the one way to name it.
    return (juce::ValueTree::Listener*) static_cast<juce::AudioProcessorValueTreeState*>(this);
}

ParameterState::Access::Access(ParameterState& stateToLock) : state(stateToLock)
{
    state.lock.enter();
    ++accessDepth;
}

ParameterState::Access::~Access()
{
    --accessDepth;
    state.lock.exit();
    if (accessDepth == 0 && state.onReleased)
        state.onReleased();
}

bool ParameterState::isHeldByThisThread() noexcept
{
    return accessDepth > 0;
}

void ParameterState::parameterValueChanged(int parameterIndex, float)
{
    // Called on whichever thread set the value, the audio thread included, and
    // before the framework's own listener takes the value: one flag, no lock.
    if (juce::isPositiveAndBelow(parameterIndex, static_cast<int>(setOnMessageThread.size())))
        setOnMessageThread[static_cast<size_t>(parameterIndex)].store(onMessageThread());
}

void ParameterState::flushValues()
{
    const Access access(*this);
    const bool here = onMessageThread();
    for (size_t i = 0; i < ranged.size(); ++i)
    {
        if (ranged[i] == nullptr)
            continue;
        // The value before its flag: a value a host thread set is then always
        // seen with that thread's flag.
        const float value = rawValues[i]->load();
        const bool undoable = setOnMessageThread[i].exchange(false) && here;
        auto child = state.getChildWithProperty(idProperty, ranged[i]->getParameterID());
        if (!child.isValid() || holds(child, value))
            continue;
        if (undoable && undoManager != nullptr)
            child.setProperty(valueProperty, value, undoManager);
        else
            // The parameter already holds the value: the framework's listener
            // must not write it back, which would undo a change made meanwhile.
            child.setPropertyExcludingListener(frameworkListener(), valueProperty, value, nullptr);
    }
}

void ParameterState::setValuesFrom(juce::ValueTree& params)
{
    for (size_t i = 0; i < ranged.size(); ++i)
    {
        auto* parameter = ranged[i];
        if (parameter == nullptr)
            continue;
        auto child = params.getChildWithProperty(idProperty, parameter->getParameterID());
        if (!child.isValid() || !child.hasProperty(valueProperty))
            continue;
        const float normalised = parameter->convertTo0to1(static_cast<float>(child.getProperty(valueProperty)));
        if (parameter->getValue() != normalised)
            parameter->setValueNotifyingHost(normalised);
        if (const float value = rawValues[i]->load(); !holds(child, value))
            child.setProperty(valueProperty, value, nullptr);
    }
}

juce::ValueTree ParameterState::copyCurrentState()
{
    const Access access(*this);
    auto copy = state.createCopy();
    for (size_t i = 0; i < ranged.size(); ++i)
    {
        if (ranged[i] == nullptr)
            continue;
        const float value = rawValues[i]->load();
        if (auto child = copy.getChildWithProperty(idProperty, ranged[i]->getParameterID());
            child.isValid() && !holds(child, value))
            child.setProperty(valueProperty, value, nullptr);
    }
    return copy;
}

void ParameterState::timerCallback()
{
    // While a host thread holds the lock, the flush waits for the next tick
    // rather than stalling the message thread.
    const juce::ScopedTryLock tryLock(lock);
    if (tryLock.isLocked())
        flushValues();
}
} // namespace velmor
