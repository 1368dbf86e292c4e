#include "VoiceAllocator.h"

#include "SynthEngine.h"
#include "Voice.h"

#include <algorithm>

namespace synth
{
VoiceAllocator::VoiceAllocator(SynthEngine& owner) : engine(owner)
{
    // One slot per MIDI note: a key is listed once, so the stack never grows on the audio thread.
    heldNotes.reserve(128);
    setNoteStealingEnabled(true);
    setMinimumRenderingSubdivisionSize(32, false);
}

bool VoiceAllocator::isMonoHandlingActive() const noexcept
{
    return engine.parameters().playMode != playModePoly;
}

Voice* VoiceAllocator::firstVoice() const noexcept
{
    return voices.isEmpty() ? nullptr : static_cast<Voice*>(voices.getUnchecked(0));
}

void VoiceAllocator::removeHeld(int note) noexcept
{
    heldNotes.erase(std::remove(heldNotes.begin(), heldNotes.end(), note), heldNotes.end());
}

void VoiceAllocator::noteOn(int midiChannel, int midiNoteNumber, float velocity)
{
    if (!isMonoHandlingActive())
    {
        juce::Synthesiser::noteOn(midiChannel, midiNoteNumber, velocity);
        return;
    }
    const juce::ScopedLock sl(lock);
    auto* voice = firstVoice();
    if (voice == nullptr || sounds.isEmpty())
        return;

    const bool othersHeld = !heldNotes.empty();
    removeHeld(midiNoteNumber);
    heldNotes.push_back(midiNoteNumber);
    lastVelocity = velocity;

    if (voice->isVoiceActive())
    {
        const bool legato = engine.parameters().playMode == playModeLegato;
        const bool retrigger = !legato || !othersHeld;
        const bool glide = !legato || othersHeld;
        voice->changeNote(midiNoteNumber, velocity, retrigger, glide);
    }
    else
        startVoice(voice, sounds.getUnchecked(0).get(), midiChannel, midiNoteNumber, velocity);
    monoNote = midiNoteNumber;
}

void VoiceAllocator::noteOff(int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    if (!isMonoHandlingActive())
    {
        juce::Synthesiser::noteOff(midiChannel, midiNoteNumber, velocity, allowTailOff);
        return;
    }
    const juce::ScopedLock sl(lock);
    removeHeld(midiNoteNumber);
    auto* voice = firstVoice();
    if (voice == nullptr || midiNoteNumber != monoNote)
        return;

    if (!heldNotes.empty())
    {
        monoNote = heldNotes.back();
        voice->changeNote(monoNote, lastVelocity, engine.parameters().playMode == playModeMono, true);
    }
    else if (!sustainDown)
    {
        if (allowTailOff)
            voice->releaseEnvelopes();
        else
            voice->stopNote(velocity, false);
        monoNote = -1;
    }
}

void VoiceAllocator::allNotesOff(int midiChannel, bool allowTailOff)
{
    const juce::ScopedLock sl(lock);
    heldNotes.clear();
    monoNote = -1;
    sustainDown = false;
    juce::Synthesiser::allNotesOff(midiChannel, allowTailOff);
}

void VoiceAllocator::handleSustainPedal(int midiChannel, bool isDown)
{
    const juce::ScopedLock sl(lock);
    juce::Synthesiser::handleSustainPedal(midiChannel, isDown);
    if (!isMonoHandlingActive())
        return;
    sustainDown = isDown;
    if (!isDown && heldNotes.empty() && monoNote >= 0)
    {
        if (auto* voice = firstVoice())
            voice->releaseEnvelopes();
        monoNote = -1;
    }
}
} // namespace synth
