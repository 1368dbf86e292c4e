#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace velmor
{
// Guards the processor's parameter state: one lock serialises every access to
// its tree and to the undo history outside the audio thread. Hosts save,
// restore and change programs on threads of their own while the message thread
// edits, switches A/B, loads presets, undoes and flushes, so each of these
// holds a Scope for as long as it reads or writes the tree or the undo manager.
// The audio thread never takes it: it reads the raw values only.
//
// Values reach the tree only through flushValues, which replaces the
// framework's own timer flush: a value set on the message thread (an edit, a
// preset load) goes in through the undo manager, one set on any other thread (a
// host's program change or automation) goes in without it, so it never becomes
// an undo step of its own or joins the user's last one.
class StateGuard : private juce::AudioProcessorParameter::Listener
{
public:
    // Stops the framework's own flush at once; call startFlushing once the
    // owner is fully built.
    explicit StateGuard(juce::AudioProcessorValueTreeState& parameterState);
    ~StateGuard() override;

    juce::AudioProcessorValueTreeState& parameters;

    void startFlushing();
    // Ends the periodic flush for good, waiting out one in progress. Safe on
    // any thread: hosts destroy plug-ins on threads of their own while the
    // message thread runs the flush. The owner calls it first in its destructor.
    void stopFlushing();

    // Holds the lock; recursive. When the outermost Scope on a thread ends,
    // onReleased runs, with the lock already released.
    class Scope
    {
    public:
        explicit Scope(StateGuard& guardToHold);
        ~Scope();

    private:
        StateGuard& guard;
        JUCE_DECLARE_NON_COPYABLE(Scope)
    };

    // True while the calling thread holds a Scope of any guard.
    static bool isHeldByThisThread() noexcept;

    // Run after the lock is let go: the place for anything that calls the host.
    std::function<void()> onReleased;

    // Writes every parameter's current value into the tree (message thread).
    void flushValues();
    // Sets every parameter named in a parameter tree about to replace the state
    // to its value there, telling the host, then makes the tree hold exactly the
    // values the parameters took. Call it without the lock: adopting the tree
    // afterwards then leaves the framework nothing to pass on to the host.
    void setValuesFrom(juce::ValueTree& params);
    // Makes the live tree hold exactly what a restored parameter tree holds (with
    // a "PARAM" for every parameter), in place: the children the framework reads
    // and writes stay the same objects, so unlike replaceState nothing is flushed
    // through the undo manager on the calling thread, which may be a host's.
    void adopt(const juce::ValueTree& restored);
    // A deep copy of the tree holding every parameter's current value; leaves
    // the live tree and the undo history alone, so any thread may call it.
    juce::ValueTree copyCurrentState();

private:
    struct FlushTimer;
    void flushTick();
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}
    // The framework's own tree listener, left out of writes that carry values
    // the parameters already hold.
    juce::ValueTree::Listener* frameworkListener() noexcept;

    juce::CriticalSection lock;
    std::vector<juce::RangedAudioParameter*> ranged;
    std::vector<std::atomic<float>*> rawValues;
    // Per parameter, by processor index: last set on the message thread, and
    // not flushed since. Any thread that sets a value writes its flag.
    std::vector<std::atomic<bool>> setOnMessageThread;
    std::shared_ptr<FlushTimer> flushTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StateGuard)
};
} // namespace velmor
