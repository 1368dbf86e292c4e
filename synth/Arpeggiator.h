#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

struct ArpSettings
{
    bool enabled = false;
    int mode = 0;            // 0 Up, 1 Down, 2 Up/Down, 3 Random, 4 As played
    double stepBeats = 0.25; // step length in quarter-note beats
    int octaves = 1;
    float gate = 0.6f; // fraction of a step
};

// Swallows the played keys while on and plays them back one step at a time,
// locked to the host tempo and, while the transport runs, to the host's beat grid.
// Everything except the published values belongs to the audio thread.
class Arpeggiator
{
public:
    enum Mode
    {
        up = 0,
        down,
        upDown,
        random,
        asPlayed
    };

    static constexpr int maxPublishedSteps = 32;

    Arpeggiator();

    void prepare(double sampleRate);
    // The Random mode's generator; seeded for repeatable renders.
    void seedRandom(juce::int64 seed) noexcept { randomGenerator.setSeed(seed); }

    // Rewrites the block's MIDI in place: with the arpeggiator on, the engine sees
    // only the steps and the passed-through non-note events.
    void process(juce::MidiBuffer& midi, int numSamples, const ArpSettings& settings, double hostTempo,
                 double beatPosition) noexcept;

    // True when the last process call switched the arpeggiator on. Voices started
    // before that will never see their note-offs, so the caller must release them.
    bool justEnabled() const noexcept { return switchedOn; }

    // Read by the editor without locks; a reader may mix values of two blocks.
    int publishedSteps() const noexcept { return publishedCount.load(std::memory_order_relaxed); }
    int playingStep() const noexcept { return publishedPlaying.load(std::memory_order_relaxed); }
    // Note of a pattern step, -1 beyond the pattern or outside 0..31.
    int publishedNote(int slot) const noexcept;

private:
    struct HeldKey
    {
        int note;
        float velocity; // 0..1
        int arrival;
    };

    struct Step
    {
        int note;
        float velocity;
    };

    // Where the host's step grid lies relative to a beat position.
    struct GridPosition
    {
        std::int64_t index;   // grid point at or just before the position
        double passedSamples; // how long ago that point was, 0 when on it
    };

    GridPosition locateGrid(double beat) const noexcept;
    void realignToGrid() noexcept;
    void startRun(int sample) noexcept;
    void handleEvent(const juce::MidiMessageMetadata& event, int sample) noexcept;
    void noteOn(int note, float velocity, int sample) noexcept;
    void noteOff(int note, int sample) noexcept;
    void allNotesOff(int sample) noexcept;
    void fireStep(int sample) noexcept;
    void releaseSoundingNote(int sample) noexcept;
    void resetRun() noexcept;
    void rebuildPattern() noexcept;
    void publishPattern() noexcept;
    void deliver(juce::MidiBuffer& midi) noexcept;
    void writeDisabledBlock(juce::MidiBuffer& midi) noexcept;

    std::atomic<int> publishedCount{0};
    std::atomic<int> publishedPlaying{-1};
    std::array<std::atomic<int>, maxPublishedSteps> publishedNotes;

    double sampleRate = 48000.0;
    ArpSettings lastSettings;
    std::vector<HeldKey> heldSet;
    std::vector<Step> pattern;
    std::vector<HeldKey> sortScratch;
    std::vector<Step> expansionScratch;
    juce::MidiBuffer output;
    juce::Random randomGenerator;
    bool running = false;
    bool wasEnabled = false;
    bool switchedOn = false;
    int soundingNote = -1;
    int gateRemaining = 0;
    int stepCounter = 0;
    int arrivalCounter = 0;
    double samplesToNextStep = 0.0;

    // Grid point of the last step played while synced, so that a point reached
    // again at the next block start is not played twice.
    static constexpr std::int64_t noGridPoint = INT64_MIN;
    std::int64_t lastGridIndex = noGridPoint;

    // Timing of the block being processed.
    double blockBeat = -1.0; // host beat at sample 0, -1 when free-running
    double beatsPerSample = 0.0;
    double stepSamples = 8.0;    // S, never below 8 samples
    double gridStepBeats = 0.25; // step length in beats matching stepSamples
    float gate = 0.6f;

    bool synced() const noexcept { return blockBeat >= 0.0; }
};
