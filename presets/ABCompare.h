#pragma once

#include "../plugin/StateGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace velmor
{
// Two complete settings, A and B. The active slot is the live parameter state;
// the other is held as a snapshot of the parameter state tree. Switching and
// copying run on the message thread; saveTo and loadFrom on whichever thread the
// host saves or restores on, which is why the snapshot sits behind a lock. Each
// operation holds the parameter state's lock while it reads or writes its tree.
class ABCompare
{
public:
    class ToggleAction : public juce::UndoableAction
    {
    public:
        explicit ToggleAction(ABCompare& ownerToUse) : owner(&ownerToUse) {}
        ~ToggleAction() override = default;
        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 64; }

    private:
        ABCompare* owner;
    };

    class CopyAction : public juce::UndoableAction
    {
    public:
        explicit CopyAction(ABCompare& ownerToUse) : owner(&ownerToUse) {}
        ~CopyAction() override = default;
        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 64; }

    private:
        ABCompare* owner;
        juce::ValueTree previous;
    };

    explicit ABCompare(StateGuard& guardToUse, juce::StringArray excluded = {});

    std::function<juce::ValueTree()> extraStateProvider;
    std::function<void(const juce::ValueTree&)> extraStateConsumer;
    std::function<void()> onChange;

    // The live settings, with every value read from the parameters themselves so
    // it also holds changes the state tree has not been flushed with yet.
    juce::ValueTree capture() const;
    void applySnapshot(const juce::ValueTree& snapshot);
    void toggle();
    // Stores the live settings as the inactive slot; one undo step "A>B".
    void copyToOther();
    int getActiveSlot() const noexcept { return activeSlot.load(); }
    // A copy of the inactive slot; invalid before the first toggle, copy or restore.
    juce::ValueTree getStoredSnapshot() const;

    void saveTo(juce::ValueTree& stateRoot) const;
    void loadFrom(const juce::ValueTree& stateRoot);

private:
    void store(const juce::ValueTree& snapshot);
    void changed() const;

    StateGuard* guard;
    juce::AudioProcessorValueTreeState* parameters;
    const juce::StringArray excludedIds;
    juce::CriticalSection lock;
    juce::ValueTree stored;
    std::atomic<int> activeSlot{0};
};
} // namespace velmor
