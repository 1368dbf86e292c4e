#include "Arpeggiator.h"
#include "MidiRoom.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int outputChannel = 1;
constexpr int maxOctaves = 4;
// Held keys are unique by note; the pattern's longest form is Up/Down over the
// full expansion (2m - 2 steps).
constexpr size_t maxHeld = 128;
constexpr size_t maxExpansion = maxHeld * maxOctaves;
constexpr size_t maxPattern = 2 * maxExpansion;
// The block's own events pass through, and the steps' notes come on top.
constexpr size_t outputBytes = maxBlockMidiBytes + 8192;

constexpr double minStepSamples = 8.0;
// A key pressed this soon after a grid point still plays that point.
constexpr double lateKeySeconds = 0.02;
// A grid point this close to a sample counts as on it, so rounding in the
// host's beat position never delays a step by a whole sample.
constexpr double onGridSamples = 1.0e-4;

double sanitisedTempo(double bpm) noexcept
{
    if (!std::isfinite(bpm))
        return 120.0;
    return juce::jlimit(20.0, 400.0, bpm);
}

// Data bytes are masked to seven bits so a malformed byte cannot name note 200.
int dataByte(juce::uint8 b) noexcept
{
    return b & 0x7f;
}

bool isNoteOn(const juce::uint8* d, int size) noexcept
{
    return size >= 3 && (d[0] & 0xf0) == 0x90 && dataByte(d[2]) > 0;
}

bool isNoteOff(const juce::uint8* d, int size) noexcept
{
    return size >= 3 && ((d[0] & 0xf0) == 0x80 || ((d[0] & 0xf0) == 0x90 && dataByte(d[2]) == 0));
}

bool isAllOff(const juce::uint8* d, int size) noexcept
{
    return size >= 3 && (d[0] & 0xf0) == 0xb0 && (d[1] == 120 || d[1] == 123);
}
} // namespace

Arpeggiator::Arpeggiator()
{
    for (auto& n : publishedNotes)
        n.store(-1, std::memory_order_relaxed);
    heldSet.reserve(maxHeld);
    sortScratch.reserve(maxHeld);
    expansionScratch.reserve(maxExpansion);
    pattern.reserve(maxPattern);
}

int Arpeggiator::publishedNote(int slot) const noexcept
{
    if (slot < 0 || slot >= maxPublishedSteps)
        return -1;
    return publishedNotes[static_cast<size_t>(slot)].load(std::memory_order_relaxed);
}

void Arpeggiator::prepare(double newSampleRate)
{
    if (newSampleRate > 0.0 && std::isfinite(newSampleRate))
        sampleRate = newSampleRate;
    output.ensureSize(outputBytes);
    heldSet.clear();
    pattern.clear();
    resetRun();
    publishPattern();
}

void Arpeggiator::resetRun() noexcept
{
    running = false;
    soundingNote = -1;
    stepCounter = 0;
    lastGridIndex = noGridPoint;
    publishedPlaying.store(-1, std::memory_order_relaxed);
}

void Arpeggiator::process(juce::MidiBuffer& midi, int numSamples, const ArpSettings& settings,
                          double hostTempo, double beatPosition) noexcept
{
    switchedOn = settings.enabled && !wasEnabled;

    if (!settings.enabled)
    {
        if (wasEnabled)
            writeDisabledBlock(midi);
        return;
    }

    wasEnabled = true;
    output.clear();

    const double bpm = sanitisedTempo(hostTempo);
    const double stepBeats = settings.stepBeats > 0.0 && std::isfinite(settings.stepBeats)
                                 ? settings.stepBeats
                                 : lastSettings.stepBeats;
    beatsPerSample = bpm / 60.0 / sampleRate;
    const double exactStep = stepBeats * 60.0 / bpm * sampleRate;
    stepSamples = std::max(exactStep, minStepSamples);
    const double previousGridStep = gridStepBeats;
    // The grid must agree with the step clock, also when S was raised to the minimum.
    gridStepBeats = stepSamples > exactStep ? stepSamples * beatsPerSample : stepBeats;
    gate = std::isfinite(settings.gate) ? juce::jlimit(0.05f, 1.0f, settings.gate) : 0.05f;

    const bool previouslySynced = synced();
    const double previousBeat = blockBeat;
    blockBeat = beatPosition >= 0.0 && std::isfinite(beatPosition) ? beatPosition : -1.0;
    // A transport that stopped or jumped back, or a new step length, invalidates
    // the remembered grid point.
    if (!synced() || !previouslySynced || blockBeat < previousBeat || gridStepBeats != previousGridStep)
        lastGridIndex = noGridPoint;

    const bool reshape = settings.mode != lastSettings.mode || settings.octaves != lastSettings.octaves;
    lastSettings = settings;
    lastSettings.stepBeats = stepBeats;
    if (reshape)
        rebuildPattern();

    if (synced() && running)
        realignToGrid();

    const int n = std::max(0, numSamples);
    auto event = midi.cbegin();
    const auto end = midi.cend();

    for (int i = 0; i < n; ++i)
    {
        // Events beyond the announced length are handled on the last sample
        // rather than lost; a lost note-off would leave a key held forever.
        const bool last = i == n - 1;
        for (; event != end && ((*event).samplePosition <= i || last); ++event)
            handleEvent(*event, i);

        if (soundingNote >= 0 && --gateRemaining <= 0)
            releaseSoundingNote(i);

        if (running && samplesToNextStep <= onGridSamples)
            fireStep(i);

        if (running)
            samplesToNextStep -= 1.0;
    }

    // An empty block still updates the held set, without moving the clock.
    for (; event != end; ++event)
        handleEvent(*event, 0);

    deliver(midi);
}

void Arpeggiator::deliver(juce::MidiBuffer& midi) noexcept
{
    // Copied rather than exchanged: the block's buffer keeps the storage that
    // already held its input, and the output keeps the room reserved in
    // prepare. Exchanging would hand the next block the host's smaller buffer,
    // which a burst of events would then grow on the audio thread.
    midi.clear();
    midi.addEvents(output, 0, -1, 0);
}

void Arpeggiator::writeDisabledBlock(juce::MidiBuffer& midi) noexcept
{
    // The output still holds the previous block's events after the exchange;
    // they must not be replayed.
    output.clear();
    if (soundingNote >= 0)
        output.addEvent(juce::MidiMessage::noteOff(outputChannel, soundingNote, static_cast<juce::uint8>(0)),
                        0);
    heldSet.clear();
    pattern.clear();
    resetRun();
    publishPattern();
    wasEnabled = false;
    output.addEvents(midi, 0, -1, 0);
    deliver(midi);
}

Arpeggiator::GridPosition Arpeggiator::locateGrid(double beat) const noexcept
{
    const double q = beat / gridStepBeats;
    double k = std::floor(q);
    double passed = (q - k) * stepSamples;
    if (stepSamples - passed < onGridSamples)
    {
        k += 1.0;
        passed = 0.0;
    }
    else if (passed < onGridSamples)
    {
        passed = 0.0;
    }
    return {static_cast<std::int64_t>(k), passed};
}

void Arpeggiator::realignToGrid() noexcept
{
    // A grid point that fell less than a sample before this block could not
    // fire in the previous one: it is due now, unless it already played.
    const auto grid = locateGrid(blockBeat);
    const bool due = grid.passedSamples < 1.0 + onGridSamples && grid.index != lastGridIndex;
    samplesToNextStep = due ? -grid.passedSamples : stepSamples - grid.passedSamples;
}

void Arpeggiator::startRun(int sample) noexcept
{
    running = true;
    stepCounter = 0;
    lastGridIndex = noGridPoint;
    if (!synced())
    {
        samplesToNextStep = 0.0;
        return;
    }
    // A slightly late key plays the point it missed; the negative remainder
    // keeps the following steps on the grid.
    const auto grid = locateGrid(blockBeat + sample * beatsPerSample);
    samplesToNextStep = grid.passedSamples < lateKeySeconds * sampleRate ? -grid.passedSamples
                                                                         : stepSamples - grid.passedSamples;
}

void Arpeggiator::handleEvent(const juce::MidiMessageMetadata& event, int sample) noexcept
{
    const auto* d = event.data;
    const int size = event.numBytes;
    if (isNoteOn(d, size))
    {
        noteOn(dataByte(d[1]), dataByte(d[2]) / 127.0f, sample);
        return;
    }
    if (isNoteOff(d, size))
    {
        noteOff(dataByte(d[1]), sample);
        return;
    }
    if (isAllOff(d, size))
        allNotesOff(sample);
    output.addEvent(d, size, sample);
}

void Arpeggiator::noteOn(int note, float velocity, int sample) noexcept
{
    const auto held =
        std::find_if(heldSet.begin(), heldSet.end(), [note](const HeldKey& k) { return k.note == note; });
    if (held != heldSet.end())
        held->velocity = velocity;
    else if (heldSet.size() < maxHeld)
        heldSet.push_back({note, velocity, ++arrivalCounter});
    rebuildPattern();
    if (!running)
        startRun(sample);
}

void Arpeggiator::noteOff(int note, int sample) noexcept
{
    heldSet.erase(
        std::remove_if(heldSet.begin(), heldSet.end(), [note](const HeldKey& k) { return k.note == note; }),
        heldSet.end());
    rebuildPattern();
    if (!heldSet.empty())
        return;
    running = false;
    if (soundingNote >= 0)
        releaseSoundingNote(sample);
    publishedPlaying.store(-1, std::memory_order_relaxed);
}

void Arpeggiator::allNotesOff(int sample) noexcept
{
    if (soundingNote >= 0)
        releaseSoundingNote(sample);
    heldSet.clear();
    pattern.clear();
    resetRun();
    publishPattern();
}

void Arpeggiator::releaseSoundingNote(int sample) noexcept
{
    output.addEvent(juce::MidiMessage::noteOff(outputChannel, soundingNote, static_cast<juce::uint8>(0)),
                    sample);
    soundingNote = -1;
}

void Arpeggiator::fireStep(int sample) noexcept
{
    if (synced())
    {
        // The grid point this step stands for, exact up to rounding.
        const double pointBeat = blockBeat + (sample + samplesToNextStep) * beatsPerSample;
        lastGridIndex = std::llround(pointBeat / gridStepBeats);
    }

    if (soundingNote >= 0)
        releaseSoundingNote(sample);

    if (!pattern.empty())
    {
        const int size = static_cast<int>(pattern.size());
        int k;
        if (lastSettings.mode == random)
        {
            k = randomGenerator.nextInt(size);
        }
        else
        {
            k = stepCounter % size;
            ++stepCounter;
        }
        const auto& step = pattern[static_cast<size_t>(k)];
        const float v = juce::jlimit(0.05f, 1.0f, step.velocity);
        const int velocity = juce::jlimit(0, 127, static_cast<int>(std::lrint(v * 127.0f)));
        output.addEvent(
            juce::MidiMessage::noteOn(outputChannel, step.note, static_cast<juce::uint8>(velocity)), sample);
        soundingNote = step.note;
        gateRemaining = std::max(1, static_cast<int>(std::lrint(gate * stepSamples)));
        publishedPlaying.store(k, std::memory_order_relaxed);
    }

    samplesToNextStep += stepSamples;
}

void Arpeggiator::rebuildPattern() noexcept
{
    const int mode = lastSettings.mode;
    sortScratch.assign(heldSet.begin(), heldSet.end());
    if (mode == asPlayed)
        std::sort(sortScratch.begin(), sortScratch.end(),
                  [](const HeldKey& a, const HeldKey& b) { return a.arrival < b.arrival; });
    else
        std::sort(sortScratch.begin(), sortScratch.end(),
                  [](const HeldKey& a, const HeldKey& b) { return a.note < b.note; });

    const int octaves = juce::jlimit(1, maxOctaves, lastSettings.octaves);
    expansionScratch.clear();
    for (int o = 0; o < octaves; ++o)
        for (const auto& key : sortScratch)
            if (const int note = key.note + 12 * o; note < 128)
                expansionScratch.push_back({note, key.velocity});

    pattern.clear();
    const auto& e = expansionScratch;
    if (mode == down)
    {
        pattern.assign(e.rbegin(), e.rend());
    }
    else
    {
        pattern.assign(e.begin(), e.end());
        if (mode == upDown)
            // Back down without repeating either turning point.
            for (int j = static_cast<int>(e.size()) - 2; j >= 1; --j)
                pattern.push_back(e[static_cast<size_t>(j)]);
    }
    publishPattern();
}

void Arpeggiator::publishPattern() noexcept
{
    const int m = static_cast<int>(pattern.size());
    publishedCount.store(std::min(m, maxPublishedSteps), std::memory_order_relaxed);
    for (int j = 0; j < maxPublishedSteps; ++j)
        publishedNotes[static_cast<size_t>(j)].store(j < m ? pattern[static_cast<size_t>(j)].note : -1,
                                                     std::memory_order_relaxed);
}
