/*
 * Swaps or copies whole parameter settings between the live state and one stored snapshot. capture
 * builds a detached tree from the parameters' current values, applySnapshot writes such a tree
 * back to the live state, and toggle joins the two so that the slots trade places. The undo
 * actions call back into the same object, which must therefore outlive them. Operations on the
 * live tree hold the guard's Scope, while the separate lock covers just the handle to the stored
 * snapshot.
 */
#include "ABCompare.h"

#include "../plugin/PresetRef.h"
#include "StoredValues.h"

#include <cmath>

namespace velmor
{
namespace
{
const juce::Identifier extraType{"ABExtra"};
const juce::Identifier inactiveType{"ABInactive"};
const juce::Identifier abSlotProperty{"abSlot"};
} // namespace

bool ABCompare::ToggleAction::perform()
{
    owner->toggle();
    return true;
}

bool ABCompare::ToggleAction::undo()
{
    // Swapping twice restores both slots, so undo is the same call as perform.
    owner->toggle();
    return true;
}

bool ABCompare::CopyAction::perform()
{
    const StateGuard::Scope scope(*owner->guard);
    // Read before store overwrites it. A redo runs perform again and so refreshes the value undo
    // will need.
    previous = owner->getStoredSnapshot();
    owner->store(owner->capture());
    owner->changed();
    return true;
}

bool ABCompare::CopyAction::undo()
{
    const StateGuard::Scope scope(*owner->guard);
    // If nothing was stored before the copy, this puts back an invalid tree, which applySnapshot
    // ignores.
    owner->store(previous);
    owner->changed();
    return true;
}

ABCompare::ABCompare(StateGuard& guardToUse, juce::StringArray excluded)
    : guard(&guardToUse), parameters(&guardToUse.parameters), excludedIds(std::move(excluded))
{
}

juce::ValueTree ABCompare::capture() const
{
    const StateGuard::Scope scope(*guard);
    auto snapshot = parameters->state.createCopy();
    for (auto child : snapshot)
    {
        if (!child.hasType(paramType))
            continue;
        if (auto* parameter = parameters->getParameter(child.getProperty(paramIdProperty).toString()))
        {
            // Read from the parameter, since the tree may lag behind it until the next flush. Only
            // the copy is written, so the live tree and undo history stay as they are.
            const float normalised = parameter->getValue();
            const float plain = std::isfinite(normalised)
                                    ? parameter->convertFrom0to1(juce::jlimit(0.0f, 1.0f, normalised))
                                    : defaultPlainValue(*parameter);
            child.setProperty(paramValueProperty, plain, nullptr);
        }
    }
    if (extraStateProvider)
    {
        juce::ValueTree extra(extraType);
        if (const auto provided = extraStateProvider(); provided.isValid())
            extra.appendChild(provided, nullptr);
        // Added even when the provider returned an invalid tree; the consumer then receives an
        // invalid tree on apply.
        snapshot.appendChild(extra, nullptr);
    }
    return snapshot;
}

void ABCompare::applySnapshot(const juce::ValueTree& snapshot)
{
    if (!snapshot.isValid())
        return;
    const StateGuard::Scope scope(*guard);

    for (const auto& child : snapshot)
    {
        if (!child.hasType(paramType))
            continue;
        const auto id = child.getProperty(paramIdProperty).toString();
        // Excluded parameters keep their live value through a switch, although capture still
        // records them.
        if (excludedIds.contains(id))
            continue;
        auto live = parameters->state.getChildWithProperty(paramIdProperty, id);
        if (!live.isValid())
            continue;

        auto* parameter = parameters->getParameter(id);
        if (parameter == nullptr)
        {
            live.setProperty(paramValueProperty, child.getProperty(paramValueProperty), nullptr);
            continue;
        }
        // A damaged snapshot must not put a non-finite value into the engine; a
        // missing value means the parameter's default, as in a restored state.
        const float value = child.hasProperty(paramValueProperty)
                                ? finiteOrDefault(child.getProperty(paramValueProperty), *parameter)
                                : defaultPlainValue(*parameter);
        live.setProperty(paramValueProperty, value, nullptr);
        const float normalised = parameter->convertTo0to1(value);
        // Skips a second notification when the parameter already matches, for instance because the
        // tree write above reached it through the framework's listener.
        if (!juce::approximatelyEqual(parameter->getValue(), normalised))
        {
            parameter->setValue(normalised);
            parameter->sendValueChangedMessageToListeners(normalised);
        }
    }

    // A ValueTree copy refers to the same node, so writing through this handle changes the live
    // state.
    auto liveState = parameters->state;
    writePresetRef(readPresetRef(snapshot), liveState, nullptr);

    if (extraStateConsumer)
        extraStateConsumer(snapshot.getChildWithName(extraType).getChild(0));
}

// Both sides are read before either is written, otherwise one setting would be lost. On a first
// toggle with nothing stored, the sound stays as it is, the live settings become the stored ones
// and only the slot number flips.
void ABCompare::toggle()
{
    const StateGuard::Scope scope(*guard);
    const auto live = capture();
    const auto other = getStoredSnapshot();
    applySnapshot(other);
    store(live);
    activeSlot.store(1 - activeSlot.load());
    changed();
}

void ABCompare::copyToOther()
{
    const StateGuard::Scope scope(*guard);
    if (auto* undoManager = parameters->undoManager)
    {
        undoManager->beginNewTransaction("A>B");
        // The undo manager takes ownership of the action and performs it at once, so the store and
        // the change callback happen inside this call.
        undoManager->perform(std::make_unique<CopyAction>(*this).release());
        return;
    }
    store(capture());
    changed();
}

juce::ValueTree ABCompare::getStoredSnapshot() const
{
    const juce::ScopedLock scope(lock);
    // Returns a handle to the shared node, not a deep copy. Callers must not edit it; store swaps
    // the handle instead of changing the tree, which keeps a CopyAction's previous snapshot
    // intact.
    return stored;
}

void ABCompare::store(const juce::ValueTree& snapshot)
{
    const juce::ScopedLock scope(lock);
    stored = snapshot;
}

void ABCompare::changed() const
{
    if (onChange)
        onChange();
}

void ABCompare::saveTo(juce::ValueTree& stateRoot) const
{
    const StateGuard::Scope scope(*guard);
    stateRoot.setProperty(abSlotProperty, activeSlot.load(), nullptr);
    juce::ValueTree inactive(inactiveType);
    if (const auto snapshot = getStoredSnapshot(); snapshot.isValid())
        inactive.appendChild(snapshot.createCopy(), nullptr);
    stateRoot.appendChild(inactive, nullptr);
}

void ABCompare::loadFrom(const juce::ValueTree& stateRoot)
{
    const StateGuard::Scope scope(*guard);
    // A missing slot reads as 0, and a number outside the range is clamped, so 7 becomes 1.
    activeSlot.store(juce::jlimit(0, 1, static_cast<int>(stateRoot.getProperty(abSlotProperty, 0))));

    // Without stored settings (or with something that is no parameter tree) both
    // slots start equal.
    const auto saved = stateRoot.getChildWithName(inactiveType).getChild(0);
    // The fallback captures the live parameters, so these have to be restored before this call for
    // both slots to start equal.
    auto snapshot = saved.hasType(parameters->state.getType()) ? saved.createCopy() : capture();
    replaceNonFiniteValues(snapshot, *parameters);
    if (!snapshot.hasProperty(presetProgramId))
        writePresetRef({PresetRef::none, {}}, snapshot, nullptr);
    store(snapshot);
}
} // namespace velmor
