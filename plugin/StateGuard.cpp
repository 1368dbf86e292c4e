#include "StateGuard.h"

#include <mutex>

namespace velmor
{
namespace
{
const juce::Identifier paramType{"PARAM"};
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

StateGuard::StateGuard(juce::AudioProcessorValueTreeState& parameterState) : parameters(parameterState)
{
    // The framework's timer is a private base of its parameter state; the
    // C-style cast is the one way to reach it. Its flush would write the tree
    // without this lock and put every value through the undo manager; the
    // processor's ParameterState leaves its callback empty, and the timer need
    // not tick at all.
    ((juce::Timer*)&parameters)->stopTimer();

    const auto& all = parameters.processor.getParameters();
    ranged.resize(static_cast<size_t>(all.size()), nullptr);
    rawValues.resize(ranged.size(), nullptr);
    setOnMessageThread = std::vector<std::atomic<bool>>(ranged.size());
    for (auto* base : all)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(base))
        {
            const auto index = static_cast<size_t>(parameter->getParameterIndex());
            ranged[index] = parameter;
            rawValues[index] = parameters.getRawParameterValue(parameter->getParameterID());
            parameter->addListener(this);
        }
}

StateGuard::~StateGuard()
{
    stopFlushing();
    for (auto* parameter : ranged)
        if (parameter != nullptr)
            parameter->removeListener(this);
}

// The flush's timer, apart from the guard so that it can outlive it: a timer
// must not be destroyed while the message thread may be calling it.
struct StateGuard::FlushTimer : juce::Timer
{
    explicit FlushTimer(StateGuard& owner) : guard(&owner) {}

    void timerCallback() override
    {
        const std::lock_guard<std::mutex> hold(mutex);
        if (guard != nullptr)
            guard->flushTick();
    }

    std::mutex mutex; // held for a whole tick
    StateGuard* guard;
};

void StateGuard::startFlushing()
{
    if (flushTimer == nullptr)
        flushTimer = std::make_shared<FlushTimer>(*this);
    flushTimer->startTimerHz(10);
}

void StateGuard::stopFlushing()
{
    if (flushTimer == nullptr)
        return;
    flushTimer->stopTimer();
    {
        // A tick under way ends before this; a later one finds no guard.
        const std::lock_guard<std::mutex> hold(flushTimer->mutex);
        flushTimer->guard = nullptr;
    }
    // Off the message thread, the timer may already be due there: it is
    // deleted there, after whatever call was about to happen.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages != nullptr && !messages->isThisTheMessageThread())
        juce::MessageManager::callAsync([timer = std::move(flushTimer)] {});
    flushTimer = nullptr;
}

juce::ValueTree::Listener* StateGuard::frameworkListener() noexcept
{
    // A private base of the framework class; the C-style cast is the one way to name it.
    return (juce::ValueTree::Listener*)&parameters;
}

StateGuard::Scope::Scope(StateGuard& guardToHold) : guard(guardToHold)
{
    guard.lock.enter();
    ++accessDepth;
}

StateGuard::Scope::~Scope()
{
    --accessDepth;
    guard.lock.exit();
    if (accessDepth == 0 && guard.onReleased)
        guard.onReleased();
}

bool StateGuard::isHeldByThisThread() noexcept
{
    return accessDepth > 0;
}

void StateGuard::parameterValueChanged(int parameterIndex, float)
{
    // Called on whichever thread set the value, the audio thread included, and
    // before the framework's own listener takes the value: one flag, no lock.
    if (juce::isPositiveAndBelow(parameterIndex, static_cast<int>(setOnMessageThread.size())))
        setOnMessageThread[static_cast<size_t>(parameterIndex)].store(onMessageThread());
}

void StateGuard::flushValues()
{
    const Scope scope(*this);
    const bool here = onMessageThread();
    for (size_t i = 0; i < ranged.size(); ++i)
    {
        if (ranged[i] == nullptr)
            continue;
        // The value before its flag: a value a host thread set is then always
        // seen with that thread's flag.
        const float value = rawValues[i]->load();
        const bool undoable = setOnMessageThread[i].exchange(false) && here;
        auto child = parameters.state.getChildWithProperty(idProperty, ranged[i]->getParameterID());
        if (!child.isValid() || holds(child, value))
            continue;
        if (undoable && parameters.undoManager != nullptr)
            child.setProperty(valueProperty, value, parameters.undoManager);
        else
            // The parameter already holds the value: the framework's listener
            // must not write it back, which would undo a change made meanwhile.
            child.setPropertyExcludingListener(frameworkListener(), valueProperty, value, nullptr);
    }
}

void StateGuard::setValuesFrom(juce::ValueTree& params)
{
    for (size_t i = 0; i < ranged.size(); ++i)
    {
        auto* parameter = ranged[i];
        if (parameter == nullptr)
            continue;
        auto child = params.getChildWithProperty(idProperty, parameter->getParameterID());
        if (!child.isValid() || !child.hasProperty(valueProperty))
            continue;
        // Compared in plain units, as the framework does: a parameter that
        // already holds the stored value keeps its exact normalised value,
        // which a round trip through the range could change in the last bit.
        const auto stored = static_cast<float>(child.getProperty(valueProperty));
        if (rawValues[i]->load() != stored)
            parameter->setValueNotifyingHost(parameter->convertTo0to1(stored));
        if (const float value = rawValues[i]->load(); !holds(child, value))
            child.setProperty(valueProperty, value, nullptr);
    }
}

void StateGuard::adopt(const juce::ValueTree& restored)
{
    const Scope scope(*this);
    // Whether one of the first `count` children is a parameter child with this ID.
    const auto placedBefore = [this](int count, const juce::String& id)
    {
        for (int i = 0; i < count; ++i)
            if (const auto child = parameters.state.getChild(i);
                child.hasType(paramType) && child.getProperty(idProperty).toString() == id)
                return true;
        return false;
    };
    // Properties in the restored order, so the next save writes the same text.
    parameters.state.removeAllProperties(nullptr);
    parameters.state.copyPropertiesFrom(restored, nullptr);

    // Children are placed at `next` in the restored order.
    int next = 0;
    for (const auto& source : restored)
    {
        const auto id = source.getProperty(idProperty).toString();
        const bool ours = source.hasType(paramType) && parameters.getParameter(id) != nullptr;
        int found = -1;
        if (ours)
            for (int i = next; i < parameters.state.getNumChildren() && found < 0; ++i)
                if (const auto child = parameters.state.getChild(i);
                    child.hasType(paramType) && child.getProperty(idProperty) == id)
                    found = i;
        if (found < 0 && ours && placedBefore(next, id))
            continue; // a second copy of one of ours, which no saved state holds: dropped
        if (found < 0)
        {
            // Not one of our parameters, kept as saved; or one of ours that the
            // tree lacks, which the framework connects to as it is added.
            parameters.state.addChild(source.createCopy(), next++, nullptr);
            continue;
        }
        auto target = parameters.state.getChild(found);
        target.copyPropertiesFrom(source, nullptr);
        target.removeAllChildren(nullptr);
        for (const auto& grandchild : source)
            target.appendChild(grandchild.createCopy(), nullptr);
        parameters.state.moveChild(found, next++, nullptr);
    }
    // Whatever is left was not in the restored tree. A parameter's own child
    // stays, as the framework is connected to it; a second child of a
    // parameter placed above goes (the framework then connects to the first).
    for (int i = parameters.state.getNumChildren(); --i >= next;)
        if (const auto child = parameters.state.getChild(i);
            !(child.hasType(paramType) &&
              parameters.getParameter(child.getProperty(idProperty).toString()) != nullptr) ||
            placedBefore(next, child.getProperty(idProperty).toString()))
            parameters.state.removeChild(i, nullptr);
    // The framework writes each parameter into the child it last heard of:
    // after the moves and removals that is its one child here.
    for (auto child : parameters.state)
        if (child.hasType(paramType))
            child.sendPropertyChangeMessage(valueProperty);
}

juce::ValueTree StateGuard::copyCurrentState()
{
    const Scope scope(*this);
    auto copy = parameters.state.createCopy();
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

void StateGuard::flushTick()
{
    // While a host thread holds the lock, the flush waits for the next tick
    // rather than stalling the message thread.
    const juce::ScopedTryLock tryLock(lock);
    if (tryLock.isLocked())
        flushValues();
}
} // namespace velmor
