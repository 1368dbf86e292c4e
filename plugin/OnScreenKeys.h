#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace velmor
{
// The on-screen keyboard's key state, merged into each block's MIDI. The
// framework's merge takes the state's lock on every block; a block that
// brings no MIDI, while no key was pressed or let go since the last merge,
// skips it, since the merge would add nothing.
class OnScreenKeys : private juce::MidiKeyboardState::Listener
{
public:
    OnScreenKeys() { state.addListener(this); }
    ~OnScreenKeys() override { state.removeListener(this); }
    OnScreenKeys(const OnScreenKeys&) = delete;
    OnScreenKeys& operator=(const OnScreenKeys&) = delete;

    juce::MidiKeyboardState& getState() noexcept { return state; }

    // Audio thread: adds the keys' events to `midi` and lets the state follow
    // the notes `midi` brings.
    void mergeInto(juce::MidiBuffer& midi, int numSamples) noexcept
    {
        // A plain load first: the flag is cleared only when it was set.
        if (midi.isEmpty() &&
            !(pending.load(std::memory_order_relaxed) && pending.exchange(false, std::memory_order_acquire)))
            return;
        state.processNextMidiBuffer(midi, 0, numSamples, true);
    }

private:
    // Called inside the state's lock, after the key's event was queued (or,
    // on the audio thread, for a note the block brought).
    void handleNoteOn(juce::MidiKeyboardState*, int, int, float) override { markPending(); }
    void handleNoteOff(juce::MidiKeyboardState*, int, int, float) override { markPending(); }
    void markPending() noexcept { pending.store(true, std::memory_order_release); }

    juce::MidiKeyboardState state;
    std::atomic<bool> pending{false};
};
} // namespace velmor
