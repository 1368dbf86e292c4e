/*
 * Routes key and pedal events to voices and renders the sounding ones in short chunks. With the
 * play mode at poly, key events go straight to the JUCE synthesiser, which consults
 * findVoiceToSteal when no voice is free. In the other modes the first voice plays alone, and
 * heldNotes, monoNote and sustainDown decide its pitch and when it is released. The play mode is
 * read afresh at each event, and the held-key state changes under the inherited lock.
 */
#include "VoiceAllocator.h"

#include "SynthEngine.h"
#include "Voice.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace synth
{
VoiceAllocator::VoiceAllocator(SynthEngine& owner) : engine(owner)
{
    // One slot per MIDI note: a key is listed once, so the stack never grows on the audio thread.
    heldNotes.reserve(128);
    setNoteStealingEnabled(true);
    // MIDI events less than 32 samples after a split are applied at that split: with events at 40
    // and 50, both take effect at 40. Non-strict mode lets the first piece of a block be shorter.
    setMinimumRenderingSubdivisionSize(32, false);
}

std::uint32_t VoiceAllocator::parameterGeneration() noexcept
{
    // Compared byte for byte: a difference only in padding costs one
    // needless preparation, never a missed one.
    const VoiceParams& now = engine.parameters();
    const float wheel = engine.getModWheel();
    if (generation == 0 || std::memcmp(&now, &generationParams, sizeof now) != 0 ||
        std::memcmp(&wheel, &generationWheel, sizeof wheel) != 0)
    {
        generationParams = now;
        generationWheel = wheel;
        // Skips 0 on wrap-around, 0xFFFFFFFF going to 1, because 0 marks that no snapshot has been
        // taken yet.
        generation = generation + 1 != 0 ? generation + 1 : 1;
    }
    return generation;
}

void VoiceAllocator::renderVoices(juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // The engine is the only one to add voices, always this many.
    std::array<Voice*, SynthEngine::numVoices> sounding{};
    int count = 0;
    const std::uint32_t parameters = parameterGeneration();
    for (auto* v : voices)
    {
        auto* voice = static_cast<Voice*>(v);
        // The count is tested first, so beginRender is not called on a voice that has no slot
        // left.
        if (count < SynthEngine::numVoices && voice->beginRender(buffer.getNumChannels(), parameters))
            sounding[static_cast<size_t>(count++)] = voice;
    }

    const int filterType = engine.parameters().filterType;
    const int end = startSample + numSamples;
    // The last chunk may be short: if the interval were 32, 100 samples would run as 32, 32, 32
    // and 4. Once no voice is left, the rest of the buffer stays untouched.
    for (int i = startSample; i < end && count > 0; i += Voice::controlInterval)
    {
        const int len = std::min(Voice::controlInterval, end - i);
        Voice::tickVoices(sounding.data(), count, i);
        filterLanes.begin();
        for (int j = 0; j < count; ++j)
        {
            Voice& voice = *sounding[static_cast<size_t>(j)];
            voice.renderSource(len);
            // A voice alone, or one that ends inside the chunk, filters its own run.
            if (count > 1 && voice.sourceFills(len) && filterLanes.hasRoom(voice.sourceLanes()))
                voice.addSourceTo(filterLanes);
            else
                voice.filterSource();
        }
        // Must run after every source is rendered and before finishChunk, since voices that joined
        // the lanes are filtered only here.
        filterLanes.process(filterType, len);
        // Compacts the list in place and keeps its order; kept never passes j, so no unread entry
        // is overwritten. If B of A, B, C ends, C moves to slot 1 and count becomes 2.
        int kept = 0;
        for (int j = 0; j < count; ++j)
        {
            Voice* voice = sounding[static_cast<size_t>(j)];
            if (voice->finishChunk(buffer, i))
                sounding[static_cast<size_t>(kept++)] = voice;
        }
        count = kept;
    }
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

    // Read before the new key is pushed; afterwards the stack is never empty.
    const bool othersHeld = !heldNotes.empty();
    // Removing before pushing moves a repeated key to the top: 60, 64 plus 60 gives 64, 60.
    removeHeld(midiNoteNumber);
    heldNotes.push_back(midiNoteNumber);
    lastVelocity = velocity;

    if (voice->isVoiceActive())
    {
        const bool legato = engine.parameters().playMode == playModeLegato;
        // Mono always retriggers and glides. Legato does neither retrigger nor jump while keys are
        // held; with none held, as during a release tail, it retriggers without a glide.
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
    // Releasing a key that is not sounding only takes it off the stack: with 60, 64, 67 held,
    // lifting 64 leaves 67 playing, and lifting 67 then returns to 60.
    if (voice == nullptr || midiNoteNumber != monoNote)
        return;

    if (!heldNotes.empty())
    {
        monoNote = heldNotes.back();
        // Uses the velocity of the latest key press, because the velocity passed in here belongs
        // to the release.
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
    // The framework call below takes this lock again, which works because juce::CriticalSection is
    // re-entrant.
    const juce::ScopedLock sl(lock);
    heldNotes.clear();
    monoNote = -1;
    sustainDown = false;
    juce::Synthesiser::allNotesOff(midiChannel, allowTailOff);
    // The framework forgets its pedals here but not the voices' copies; a voice
    // still tailing off would then disagree with it when its key comes up.
    for (auto* voice : voices)
    {
        voice->setSustainPedalDown(false);
        voice->setSostenutoPedalDown(false);
    }
}

void VoiceAllocator::handleSustainPedal(int midiChannel, bool isDown)
{
    const juce::ScopedLock sl(lock);
    juce::Synthesiser::handleSustainPedal(midiChannel, isDown);
    if (!isMonoHandlingActive())
        return;
    sustainDown = isDown;
    // An empty stack with monoNote still set means that only the pedal was holding the note.
    if (!isDown && heldNotes.empty() && monoNote >= 0)
    {
        if (auto* voice = firstVoice())
            voice->releaseEnvelopes();
        monoNote = -1;
    }
}
juce::SynthesiserVoice* VoiceAllocator::findVoiceToSteal(juce::SynthesiserSound* soundToPlay, int,
                                                         int midiNoteNumber) const
{
    // Candidates oldest first; the lowest and highest held notes are protected
    // so a chord's bass and melody survive as long as possible.
    constexpr int maxCandidates = 32;
    std::array<juce::SynthesiserVoice*, maxCandidates> usable{};
    int count = 0;
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (count == maxCandidates || !voice->canPlaySound(soundToPlay))
            continue;
        int at = count++;
        // Insertion sort by start time, done in the fixed array so that stealing allocates
        // nothing.
        while (at > 0 && voice->wasStartedBefore(*usable[static_cast<size_t>(at - 1)]))
        {
            usable[static_cast<size_t>(at)] = usable[static_cast<size_t>(at - 1)];
            --at;
        }
        usable[static_cast<size_t>(at)] = voice;

        // Notes kept by a pedal still count as held here; only released tails are left out.
        if (!voice->isPlayingButReleased())
        {
            const int note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }
    if (top == low)
        top = nullptr; // a single held note: only the lowest is protected

    const auto first = [&](auto&& wanted) -> juce::SynthesiserVoice*
    {
        for (int i = 0; i < count; ++i)
            if (wanted(usable[static_cast<size_t>(i)]))
                return usable[static_cast<size_t>(i)];
        return nullptr;
    };
    const auto unprotected = [&](const juce::SynthesiserVoice* v) { return v != low && v != top; };

    // The same note goes first, even if protected. Then, among unprotected voices, come released
    // ones, those held only by a pedal, and finally the oldest: with 48, 55, 60 held, 55 is taken.
    if (auto* v = first([&](auto* c) { return c->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return v;
    if (auto* v = first([&](auto* c) { return unprotected(c) && c->isPlayingButReleased(); }))
        return v;
    if (auto* v = first([&](auto* c) { return unprotected(c) && !c->isKeyDown(); }))
        return v;
    if (auto* v = first([&](auto* c) { return unprotected(c); }))
        return v;
    // Only protected voices remain, so the melody gives way before the bass; without candidates
    // this returns null.
    return top != nullptr ? top : low;
}
} // namespace synth
