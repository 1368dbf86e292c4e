/*
 * Turns each block's MIDI into finished audio and a snapshot for the display. prepare must run
 * before render, because it builds the voices and sets up the LFO, the effects and the gain ramp
 * for the sample rate. render then reads the shared parameters anew for each block, fills the LFO,
 * lets the allocator run the voices into the buffer and passes that buffer through the effects and
 * the output gain in place. Peaks are taken after clipping, so the meter shows what leaves the
 * engine.
 */
#include "SynthEngine.h"

#include "EffectSleep.h"
#include "SoftClip.h"
#include "Voice.h"

#include <algorithm>
#include <cmath>

SynthEngine::SynthEngine() : voiceAllocator(*this)
{
    voiceAllocator.addSound(new synth::Sound());
}

// Decibels to a linear factor: -20 dB gives 0.1, while -100 dB and below, or NaN, gives exactly 0.
float SynthEngine::gainFor(float volumeDb) noexcept
{
    return volumeDb > -100.0f ? std::pow(10.0f, volumeDb / 20.0f) : 0.0f;
}

void SynthEngine::prepare(double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    {
        const juce::ScopedLock sl(voiceAllocator.voiceLock());
        // Clearing first keeps the count at numVoices when prepare runs again.
        voiceAllocator.clearVoices();
        for (int i = 0; i < numVoices; ++i)
            voiceAllocator.addVoice(new synth::Voice(*this));
    }
    // The voices are new, so a stored seed has to be applied to them again, after they have been
    // added.
    if (seeded)
        setRandomSeed(randomSeed);
    voiceAllocator.setCurrentPlaybackSampleRate(sampleRate);
    voiceAllocator.setNoteStealingEnabled(true);
    voiceAllocator.setMinimumRenderingSubdivisionSize(32, false);
    lastPlayMode = params.playMode;
    lfo.prepare(sampleRate, maximumBlockSize);
    chorus.prepare(sampleRate);
    delay.prepare(sampleRate);
    reverb.prepare(sampleRate, maximumBlockSize);
    // A 20 ms ramp, 960 samples at 48 kHz. Setting current and target together starts playback at
    // the set volume without a fade.
    outputGain.reset(static_cast<int>(std::floor(0.02 * sampleRate)));
    outputGain.setCurrentAndTargetValue(gainFor(params.volume));
    samplesSinceDisplay = displayInterval;
}

void SynthEngine::setRandomSeed(juce::int64 seed)
{
    seeded = true;
    randomSeed = seed;
    const juce::ScopedLock sl(voiceAllocator.voiceLock());
    // Voice i gets seed * 7919 + i, so seed 2 yields 15838 to 15845: each voice differs, and
    // neighbouring seeds share no value.
    for (int i = 0; i < voiceAllocator.getNumVoices(); ++i)
        if (auto* v = dynamic_cast<synth::Voice*>(voiceAllocator.getVoice(i)))
            v->seedRandom(seed * 7919 + i);
}

void SynthEngine::releaseAllVoices() noexcept
{
    voiceAllocator.allNotesOff(0, true);
}

void SynthEngine::render(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    if (!buffer.hasBeenCleared())
        buffer.clear();
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    // Zeroed before the early return below, so an empty block reports silence.
    lastPeak[0] = lastPeak[1] = 0.0f;

    // The wheel holds one value per block: the last controller 1 of the block wins.
    for (const auto meta : midi)
    {
        const auto msg = meta.getMessage();
        if (msg.isController() && msg.getControllerNumber() == 1)
            modWheel = static_cast<float>(msg.getControllerValue()) / 127.0f;
    }

    // Old notes are released before this block's MIDI is handled, so notes arriving in it already
    // belong to the new mode.
    if (params.playMode != lastPlayMode)
    {
        voiceAllocator.allNotesOff(0, true);
        lastPlayMode = params.playMode;
    }

    // Must precede the voices, so that lfoValueAt answers for this block while they render.
    lfo.render(n, params.lfoWave, params.lfoRate);
    if (midi.isEmpty())
        voiceAllocator.renderWithoutEvents(buffer, n);
    else
        voiceAllocator.renderNextBlock(buffer, midi, 0, n);
    // An empty block has still had its MIDI handled, so the display is refreshed, but effects and
    // gain stay where they were.
    if (n <= 0 || channels <= 0)
    {
        publishDisplay();
        return;
    }

    chorus.process(buffer, params.chorusMix, params.chorusRate, params.chorusDepth);
    // The delay time is in beats: 0.5 at 120 BPM becomes 0.25 s.
    const double tempo = std::isfinite(params.tempo) ? juce::jlimit(20.0, 400.0, params.tempo) : 120.0;
    delay.process(buffer, params.delayMix, params.delayTime * 60.0 / tempo, params.delayFeedback);
    reverb.process(buffer, params.reverbMix, params.reverbSize);

    // Saves the power function while the volume rests. A NaN volume never compares equal, so it is
    // converted each time, to 0.
    if (!(params.volume == gainVolume))
    {
        gainVolume = params.volume;
        gainLinear = gainFor(params.volume);
    }
    outputGain.setTargetValue(gainLinear);
    float* const* out = buffer.getArrayOfWritePointers();
    const int metered = std::min(channels, 2);
    if (outputGain.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            // One gain step per frame, shared by all channels; drawing it per channel would
            // shorten the ramp.
            const float g = outputGain.getNextValue();
            for (int c = 0; c < channels; ++c)
                out[c][i] = synth::softClip(out[c][i] * g);
        }
        for (int c = 0; c < metered; ++c)
            lastPeak[c] = synth::peakOf(out[c], n);
    }
    else
    {
        // A steady gain: one pass multiplies and finds the peak, and the
        // clipper runs only where a sample goes beyond its linear range. The
        // peak that decides it is the meter's, unless the clipper ran.
        const float g = outputGain.getTargetValue();
        for (int c = 0; c < channels; ++c)
        {
            float peak = synth::scaleAndPeak(out[c], g, n);
            // Negated so that a NaN peak also reaches the clipper. A peak of 0.9 comes out near
            // 0.87, hence the second measurement.
            if (!(peak <= synth::softClipKnee))
            {
                for (int i = 0; i < n; ++i)
                    out[c][i] = synth::softClip(out[c][i]);
                peak = synth::peakOf(out[c], n);
            }
            if (c < metered)
                lastPeak[c] = peak;
        }
    }
    if (metered == 1)
        lastPeak[1] = lastPeak[0];
    samplesSinceDisplay += n;
    // With 32-sample blocks and no MIDI, every fourth block publishes.
    if (samplesSinceDisplay >= displayInterval || !midi.isEmpty())
    {
        samplesSinceDisplay = 0;
        publishDisplay();
    }
}

const synth::Voice* SynthEngine::voice(int index) const noexcept
{
    // The unchecked cast relies on the allocator holding only synth::Voice objects, the kind
    // prepare adds.
    return static_cast<const synth::Voice*>(voiceAllocator.getVoice(index));
}

void SynthEngine::publishDisplay() noexcept
{
    constexpr auto order = EngineDisplayState::order;
    int active = 0;
    const synth::Voice* newest = nullptr;
    for (int i = 0; i < voiceAllocator.getNumVoices(); ++i)
    {
        const auto* v = voiceAllocator.renderingVoice(i);
        if (v == nullptr || !v->isPlaying())
            continue;
        ++active;
        // The highest note serial marks the latest note, whichever slot it occupies.
        if (newest == nullptr || v->getNoteSerial() > newest->getNoteSerial())
            newest = v;
    }
    display.activeVoices.store(active, order);
    if (newest == nullptr)
    {
        // With nothing sounding, the stages and levels go to zero, while the release start levels
        // keep their last values.
        display.cutoff.store(0.0f, order);
        display.ampStage.store(0, order);
        display.filterStage.store(0, order);
        display.ampLevel.store(0.0f, order);
        display.filterLevel.store(0.0f, order);
        return;
    }
    display.cutoff.store(newest->getCurrentCutoff(), order);
    display.ampStage.store(newest->ampEnvelope().getStage(), order);
    display.filterStage.store(newest->filterEnvelope().getStage(), order);
    display.ampLevel.store(newest->ampEnvelope().getLevel(), order);
    display.filterLevel.store(newest->filterEnvelope().getLevel(), order);
    display.ampReleaseStart.store(newest->ampEnvelope().getReleaseStartLevel(), order);
    display.filterReleaseStart.store(newest->filterEnvelope().getReleaseStartLevel(), order);
}
