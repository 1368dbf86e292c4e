/*
 * Checks which notes an arpeggiator plays and on exactly which sample, by running it over a
 * simulated host timeline. Most tests queue key presses at absolute sample times in a rig, which
 * cuts time into blocks, hands the due events and the current beat to the arpeggiator, and records
 * what it leaves in the MIDI buffer. The rig's clock only moves forward, so events must be queued
 * before the run passes them. Tests that need unusual blocks or raw buffers call the arpeggiator
 * directly. With the rig's default settings a step lasts a quarter beat at 120 bpm, 6000 samples
 * at 48 kHz, and many expected numbers build on that.
 */
#include "synth/Arpeggiator.h"
#include "MidiCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <utility>

using testing_support::MidiRecord;
using testing_support::noteOnNotes;
using testing_support::noteOnTimes;

namespace
{
// Drives an Arpeggiator block by block on an absolute sample timeline, feeding
// queued input events into the block they fall in and capturing its output.
struct ArpRig
{
    explicit ArpRig(double rate = 48000.0) : sampleRate(rate) { arp.prepare(sampleRate); }

    void send(const juce::MidiMessage& m, std::int64_t at) { pending.emplace_back(at, m); }
    // Queues a note-on for channel 1. The velocity must be above 0, since MIDI reads a note-on
    // with velocity 0 as a note-off.
    void press(int note, std::int64_t at, int velocity = 100)
    {
        send(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)), at);
    }
    void release(int note, std::int64_t at) { send(juce::MidiMessage::noteOff(1, note), at); }

    // The beat the host would report at an absolute sample. At 120 bpm and 48 kHz, sample 24000 is
    // beat 1; with a loop of one beat it wraps to 0 again.
    double beatAt(std::int64_t sample) const
    {
        const double beat = startBeat + sample * bpm / 60.0 / sampleRate;
        return loopBeats > 0.0 ? std::fmod(beat, loopBeats) : beat;
    }

    // Runs one block and advances the clock by n. The buffer is both input and output: the
    // arpeggiator rewrites it in place, and the result is recorded at absolute times.
    void block(int n)
    {
        juce::MidiBuffer midi;
        for (auto it = pending.begin(); it != pending.end();)
        {
            // An empty block covers no samples, so the first test alone would match nothing due
            // right now; the second lets events at the current sample through.
            if (it->first < now + n || (n == 0 && it->first == now))
            {
                // Offsets are relative to the block start. Events on the same sample keep their
                // queueing order, which the tests of playing order rely on.
                midi.addEvent(it->second, static_cast<int>(it->first - now));
                it = pending.erase(it);
            }
            else
            {
                ++it;
            }
        }
        // A beat of -1 stands for a stopped transport and makes the arpeggiator run freely. Only
        // the beat at the block's start is passed on, so a host loop shows up only at a block
        // boundary.
        arp.process(midi, n, settings, bpm, transport ? beatAt(now) : -1.0);
        testing_support::capture(midi, now, out);
        now += n;
    }

    // Runs blocks until the clock stands exactly on end, cutting the last one short. The end is
    // exclusive, so a step due on sample 6000 needs an end of at least 6001. The size function
    // must return more than 0, or the clock stands still and the loop does not finish.
    void runUntil(std::int64_t end, const std::function<int()>& nextBlockSize)
    {
        while (now < end)
            block(static_cast<int>(std::min<std::int64_t>(nextBlockSize(), end - now)));
    }
    void runUntil(std::int64_t end, int blockSize = 512)
    {
        runUntil(end, [blockSize] { return blockSize; });
    }

    // Collects the step list the arpeggiator exposes for display, as opposed to the notes it has
    // actually played.
    std::vector<int> published() const
    {
        std::vector<int> notes;
        for (int j = 0; j < arp.publishedSteps(); ++j)
            notes.push_back(arp.publishedNote(j));
        return notes;
    }

    // Used only to work out the host beat; preparing the arpeggiator again at another rate leaves
    // it as it was.
    double sampleRate;
    Arpeggiator arp;
    // On, upwards, quarter-beat steps, one octave, gate 0.6.
    ArpSettings settings{true, Arpeggiator::up, 0.25, 1, 0.6f};
    double bpm = 120.0;
    bool transport = false;
    double startBeat = 0.0;
    double loopBeats = 0.0; // host loops back to beat 0 after this many beats
    std::int64_t now = 0;
    std::vector<std::pair<std::int64_t, juce::MidiMessage>> pending;
    std::vector<MidiRecord> out;
};

// First sample at or after an exact time; a point within 1e-4 of a sample is on it.
std::int64_t firstSampleAtOrAfter(double t)
{
    // Rounds up, because a step cannot sound before its time: 826.875 gives 827. The small
    // tolerance absorbs rounding errors, so 6000.00001 stays 6000 instead of moving to 6001.
    return static_cast<std::int64_t>(std::ceil(t - 1.0e-4));
}

} // namespace

TEST(Arpeggiator, patternsOfEveryMode)
{
    struct Case
    {
        const char* name;
        int mode;
        int octaves;
        std::vector<int> pressed; // in playing order
        std::vector<int> pattern;
    };
    // Up/down does not repeat its turning points: six ascending notes give 6 + 4 = 10 steps. Notes
    // above 127 are dropped, so key 104 over three octaves keeps 104 and 116 but loses 128.
    const std::vector<Case> cases{
        {"up sorts by note", Arpeggiator::up, 1, {64, 60, 67}, {60, 64, 67}},
        {"down", Arpeggiator::down, 1, {64, 60, 67}, {67, 64, 60}},
        {"up/down two octaves",
         Arpeggiator::upDown,
         2,
         {60, 64, 67},
         {60, 64, 67, 72, 76, 79, 76, 72, 67, 64}},
        {"up/down two notes", Arpeggiator::upDown, 1, {64, 60}, {60, 64}},
        {"up/down one note", Arpeggiator::upDown, 1, {60}, {60}},
        {"as played keeps arrival order", Arpeggiator::asPlayed, 2, {64, 60, 67}, {64, 60, 67, 76, 72, 79}},
        {"one key three octaves", Arpeggiator::up, 3, {60}, {60, 72, 84}},
        {"key above 103 loses its top octave", Arpeggiator::up, 3, {104}, {104, 116}},
        {"down four octaves", Arpeggiator::down, 4, {60}, {96, 84, 72, 60}},
        {"octaves clamp to four", Arpeggiator::up, 9, {10}, {10, 22, 34, 46}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArpRig rig;
        rig.settings.mode = c.mode;
        rig.settings.octaves = c.octaves;
        for (int note : c.pressed)
            rig.press(note, 0);
        const auto steps = c.pattern.size() + 2; // wraps back to the start
        // Step k starts at k * 6000, and the extra sample takes in the last one. Three pattern
        // notes mean five steps, the last at 24000, so the run ends at 24001.
        rig.runUntil(static_cast<std::int64_t>(steps - 1) * 6000 + 1);

        EXPECT_EQ(rig.published(), c.pattern);
        EXPECT_EQ(rig.arp.publishedNote(static_cast<int>(c.pattern.size())), -1);
        std::vector<int> expectedPlayed(c.pattern);
        expectedPlayed.push_back(c.pattern[0]);
        expectedPlayed.push_back(c.pattern[1 % c.pattern.size()]);
        EXPECT_EQ(noteOnNotes(rig.out), expectedPlayed);
        // The last step played has index size + 1, which wraps to 1, or to 0 when the pattern has
        // a single note.
        EXPECT_EQ(rig.arp.playingStep(), static_cast<int>(1 % c.pattern.size()));
    }
}

TEST(Arpeggiator, randomModeDrawsOnlyFromTheHeldNotesAndReachesAll)
{
    ArpRig rig;
    rig.settings.mode = Arpeggiator::random;
    rig.settings.octaves = 2;
    for (int note : {60, 64, 67})
        rig.press(note, 0);
    rig.runUntil(6000 * 200);
    const auto played = noteOnNotes(rig.out);
    ASSERT_EQ(played.size(), 200u);
    const std::set<int> distinct(played.begin(), played.end());
    EXPECT_EQ(distinct, (std::set<int>{60, 64, 67, 72, 76, 79}));
    // In random mode the published list is the ascending pool of notes, not the order in which
    // they were drawn.
    EXPECT_EQ(rig.published(), (std::vector<int>{60, 64, 67, 72, 76, 79}));
}

TEST(Arpeggiator, publishesAtMost32StepsAndNothingOnceReleased)
{
    ArpRig rig;
    rig.settings.mode = Arpeggiator::upDown;
    rig.settings.octaves = 4;
    for (int note = 40; note < 52; ++note)
        rig.press(note, 0);
    rig.runUntil(10);
    EXPECT_EQ(rig.arp.publishedSteps(), 32);
    // Slot 31 is two full rounds of 12 keys plus 7, so it holds the eighth key two octaves up: 40
    // + 24 + 7 = 71.
    EXPECT_EQ(rig.arp.publishedNote(31), 40 + 12 * 2 + 7); // 48 up-steps, so slot 31 is still climbing
    EXPECT_EQ(rig.arp.publishedNote(32), -1);
    EXPECT_EQ(rig.arp.playingStep(), 0);

    for (int note = 40; note < 52; ++note)
        rig.release(note, 20);
    rig.runUntil(30);
    EXPECT_EQ(rig.arp.publishedSteps(), 0);
    EXPECT_EQ(rig.arp.publishedNote(0), -1);
    EXPECT_EQ(rig.arp.playingStep(), -1);
}

TEST(Arpeggiator, freeRunningStepsStartAtOnceAndStaySApart)
{
    struct Case
    {
        double bpm;
        double stepBeats;
        double sampleRate;
        double expectedStep; // samples
    };
    // The expected length is beats * 60 / bpm * rate: a third of a beat at 90 bpm and 44100 Hz is
    // 9800 samples. A NaN tempo counts as 120 bpm, which gives 6000.
    const std::vector<Case> cases{
        {120.0, 0.25, 48000.0, 6000.0},
        {90.0, 1.0 / 3.0, 44100.0, 9800.0},
        {400.0, 0.125, 44100.0, 826.875}, // 18.75 ms
        {400.0, 0.125, 192000.0, 3600.0}, // 18.75 ms
        {1000.0, 0.125, 48000.0, 900.0},  // tempo clamps to 400
        {5.0, 1.0, 22050.0, 66150.0},     // tempo clamps to 20
        {120.0, 1.0e-6, 48000.0, 8.0},    // never shorter than 8 samples
        {std::numeric_limits<double>::quiet_NaN(), 0.25, 48000.0, 6000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.bpm << " bpm, " << c.stepBeats << " beats, " << c.sampleRate << " Hz");
        ArpRig rig(c.sampleRate);
        rig.bpm = c.bpm;
        rig.settings.stepBeats = c.stepBeats;
        // Lies inside a block, 33 samples into the fourth block of 100, so a start rounded to a
        // block boundary would show.
        constexpr std::int64_t pressAt = 333;
        rig.press(60, pressAt);
        // Six and a half steps hold seven onsets, 0 to 6, and stop well clear of the eighth.
        rig.runUntil(pressAt + static_cast<std::int64_t>(c.expectedStep * 6.5), 100);

        const auto times = noteOnTimes(rig.out);
        ASSERT_EQ(times.size(), 7u);
        // Each onset is rounded from the exact product, not from the previous onset, so fractional
        // steps must not drift: with 826.875 the second step after the press is due 1654 samples
        // later, not 2 * 827.
        for (size_t k = 0; k < times.size(); ++k)
            EXPECT_EQ(times[k], pressAt + firstSampleAtOrAfter(static_cast<double>(k) * c.expectedStep)) << k;
    }
}

TEST(Arpeggiator, syncedFirstStepDependsOnHowLateTheKeyIs)
{
    struct Case
    {
        const char* name;
        double bpm;
        double stepBeats;
        int blockSize;
        std::int64_t gridPoint;
        int lateMs;
        std::vector<std::int64_t> onsets;
    };
    // A key slightly behind a grid point still plays that step at once, while a later one waits
    // for the next point. The cases pin 10 ms as early enough and 30 ms as too late. In the last
    // case steps are 900 samples long, so the step after 3180 belongs at 3600, not at 3180 + 900 =
    // 4080.
    const std::vector<Case> cases{
        {"10 ms late plays at once", 120.0, 1.0, 512, 24000, 10, {24480, 48000, 72000}},
        {"30 ms late waits", 120.0, 1.0, 512, 24000, 30, {48000, 72000, 96000}},
        {"on the point", 120.0, 1.0, 512, 24000, 0, {24000, 48000, 72000}},
        // Blocks longer than a step: the steps after a late start are back on the grid.
        {"late start in a long block", 400.0, 0.125, 4096, 2700, 10, {3180, 3600, 4500, 5400}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArpRig rig;
        rig.bpm = c.bpm;
        rig.settings.stepBeats = c.stepBeats;
        rig.transport = true;
        // At 48 kHz one millisecond is 48 samples, so 10 ms late is 480 samples after the grid
        // point.
        rig.press(60, c.gridPoint + c.lateMs * 48);
        rig.runUntil(c.onsets.back() + 1, c.blockSize);
        EXPECT_EQ(noteOnTimes(rig.out), c.onsets);
    }
}

TEST(Arpeggiator, syncedStepsLandOnTheHostGridAcrossBlocks)
{
    // Seeded so that a failure is reproducible. Half the tempos are whole
    // numbers, whose grid points often fall exactly on a sample.
    std::mt19937 gen(20261222);
    const double rates[] = {1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125};
    const double sampleRates[] = {22050.0, 44100.0, 48000.0, 96000.0};
    for (int trial = 0; trial < 300; ++trial)
    {
        const bool wholeTempo = trial % 2 == 0;
        double bpm = std::uniform_real_distribution<double>(40.0, 240.0)(gen);
        if (wholeTempo)
            bpm = std::round(bpm);
        const double stepBeats = rates[gen() % 6];
        const double sr = sampleRates[gen() % 4];
        // The shortest step here is about 689 samples (an eighth of a beat at 240 bpm and 22050
        // Hz), so a long block can hold more than one step.
        const int maxBlock = std::uniform_int_distribution<int>(1, 1024)(gen);
        const bool varyingBlocks = gen() % 2 == 0;
        SCOPED_TRACE(testing::Message()
                     << "trial " << trial << ": " << bpm << " bpm, " << stepBeats << " beats, " << sr
                     << " Hz, blocks up to " << maxBlock << (varyingBlocks ? " varying" : " fixed"));

        ArpRig rig(sr);
        rig.bpm = bpm;
        rig.settings.stepBeats = stepBeats;
        rig.transport = true;
        // Rounded down to a whole number of steps, so that sample 0 is itself a grid point and the
        // key pressed there plays at once. With half-beat steps a draw of 10.7 becomes 10.5.
        rig.startBeat =
            std::floor(std::uniform_real_distribution<double>(0.0, 64.0)(gen) / stepBeats) * stepBeats;
        rig.press(60, 0);
        const double stepSamples = stepBeats * 60.0 / bpm * sr;
        constexpr int steps = 48;
        // Ending half a step after the last expected onset keeps the count at exactly 48. Varying
        // block sizes come from the same generator as the settings, so an added or removed draw
        // changes the trials that follow.
        rig.runUntil(
            static_cast<std::int64_t>(stepSamples * (steps - 0.5)),
            [&] { return varyingBlocks ? std::uniform_int_distribution<int>(1, maxBlock)(gen) : maxBlock; });

        // The host's beat at sample s is startBeat + s * b, so grid point j sits at j * stepSamples.
        std::vector<std::int64_t> expected;
        for (int j = 0; j < steps; ++j)
            expected.push_back(firstSampleAtOrAfter(j * stepSamples));
        ASSERT_EQ(noteOnTimes(rig.out), expected);
    }
}

TEST(Arpeggiator, hostLoopOfOneStepPlaysItOnEveryPass)
{
    ArpRig rig;
    rig.transport = true;
    rig.settings.stepBeats = 1.0;
    // Each pass starts at beat 0 again, the same grid point that was played last, and it must
    // still count as a new step. Blocks of 480 fit 50 times into the loop, so the wrap falls on a
    // block start, where the rig can report it.
    rig.loopBeats = 1.0; // 24000 samples, a whole number of blocks
    rig.press(60, 0);
    rig.runUntil(4 * 24000, 480);
    EXPECT_EQ(noteOnTimes(rig.out), (std::vector<std::int64_t>{0, 24000, 48000, 72000}));
}

TEST(Arpeggiator, gateSetsTheNoteOffWithinTheStep)
{
    struct Case
    {
        float gate;
        std::int64_t offAt;
    };
    // The note-off is due at gate * 6000. The gate has a floor of 0.05, hence 300 samples for
    // 0.01, and a NaN gate lands on the same floor.
    const std::vector<Case> cases{
        {1.0f, 6000}, {0.6f, 3600}, {0.01f, 300}, {std::numeric_limits<float>::quiet_NaN(), 300}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gate);
        ArpRig rig;
        rig.settings.gate = c.gate;
        rig.press(60, 0);
        rig.press(64, 0);
        rig.runUntil(6001);
        ASSERT_EQ(rig.out.size(), 3u);
        EXPECT_TRUE(rig.out[0].isNoteOn());
        EXPECT_EQ(rig.out[0].sample, 0);
        // At full gate the step's note-off comes first on the sample of the next note-on.
        EXPECT_TRUE(rig.out[1].isNoteOff());
        EXPECT_EQ(rig.out[1].data1, 60);
        EXPECT_EQ(rig.out[1].sample, c.offAt);
        EXPECT_TRUE(rig.out[2].isNoteOn());
        EXPECT_EQ(rig.out[2].data1, 64);
        EXPECT_EQ(rig.out[2].sample, 6000);
    }
}

TEST(Arpeggiator, velocityIsFlooredAndRoundTrips)
{
    // Velocities below 6 are raised to 6; the others must come out as the same MIDI number they
    // went in with.
    const std::vector<std::pair<int, int>> cases{{1, 6}, {6, 6}, {7, 7}, {64, 64}, {127, 127}};
    for (const auto& [in, expected] : cases)
    {
        SCOPED_TRACE(in);
        ArpRig rig;
        rig.press(60, 0, in);
        rig.runUntil(10);
        ASSERT_FALSE(rig.out.empty());
        EXPECT_EQ(rig.out[0].data2, expected);
        EXPECT_EQ(rig.out[0].status, 0x90); // channel 1
    }
}

TEST(Arpeggiator, offFromTheStartPassesEverythingUntouched)
{
    Arpeggiator arp;
    arp.prepare(48000.0);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(3, 60, 0.5f), 0);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 9000), 7);
    midi.addEvent(juce::MidiMessage::noteOff(3, 60), 100);
    const juce::uint8 sysex[] = {0xf0, 0x7d, 1, 2, 3, 0xf7};
    midi.addEvent(sysex, 6, 200);
    // The copy is needed because process works in place. Comparing the raw bytes covers
    // timestamps, order and channels as well as the sysex message.
    const juce::MidiBuffer before(midi);

    arp.process(midi, 256, ArpSettings{}, 120.0, -1.0);
    EXPECT_EQ(midi.data, before.data);
    EXPECT_FALSE(arp.justEnabled());
}

TEST(Arpeggiator, onSwallowsNotesAndPassesOtherEventsInPlace)
{
    ArpRig rig;
    rig.press(60, 5);
    rig.send(juce::MidiMessage::pitchWheel(1, 9000), 17);
    rig.send(juce::MidiMessage::controllerEvent(2, 64, 127), 40);
    rig.release(60, 3000);
    rig.runUntil(4096);

    // Exactly four events: the key's own note-on and note-off are replaced by the arpeggiator's,
    // not added to them.
    ASSERT_EQ(rig.out.size(), 4u);
    EXPECT_TRUE(rig.out[0].isNoteOn());
    EXPECT_EQ(rig.out[0].sample, 5);
    EXPECT_EQ(rig.out[1].status, 0xe0);
    EXPECT_EQ(rig.out[1].sample, 17);
    EXPECT_EQ(rig.out[2].status, 0xb1);
    EXPECT_EQ(rig.out[2].sample, 40);
    // Releasing the last key ends the sounding step at once.
    EXPECT_TRUE(rig.out[3].isNoteOff());
    // The gate alone would have ended the note at 5 + 3600 = 3605, so an off at 3000 can only come
    // from the key release.
    EXPECT_EQ(rig.out[3].sample, 3000);
}

TEST(Arpeggiator, switchingOffEndsTheStepAndDoesNotReplayTheLastBlock)
{
    ArpRig rig;
    rig.press(60, 0);
    rig.press(64, 0);
    rig.runUntil(512);
    ASSERT_EQ(noteOnTimes(rig.out), (std::vector<std::int64_t>{0}));

    rig.out.clear();
    rig.settings.enabled = false;
    rig.send(juce::MidiMessage::controllerEvent(1, 1, 50), 512 + 9);
    rig.runUntil(1024);
    ASSERT_EQ(rig.out.size(), 2u);
    EXPECT_TRUE(rig.out[0].isNoteOff());
    EXPECT_EQ(rig.out[0].data1, 60);
    // The off falls on the first sample of the block that sees the setting change, long before the
    // gate's end at 3600.
    EXPECT_EQ(rig.out[0].sample, 512);
    EXPECT_EQ(rig.out[1].status, 0xb0);
    EXPECT_EQ(rig.out[1].sample, 512 + 9);
    EXPECT_EQ(rig.arp.publishedSteps(), 0);
    EXPECT_EQ(rig.arp.playingStep(), -1);

    // Off again: the keys' own note events pass, and nothing is left running.
    rig.out.clear();
    rig.release(60, 1100);
    // Long enough for steps at 6000, 12000 and 18000, had the run gone on.
    rig.runUntil(20000);
    ASSERT_EQ(rig.out.size(), 1u);
    EXPECT_TRUE(rig.out[0].isNoteOff());
}

TEST(Arpeggiator, reportsOnlyTheBlockThatSwitchesItOn)
{
    Arpeggiator arp;
    arp.prepare(48000.0);
    juce::MidiBuffer midi;
    ArpSettings on{true, 0, 0.25, 1, 0.6f};
    const ArpSettings off{};
    // Each pair is the enabled setting for a block and whether that block should report the
    // switch. Only a change from off to on counts, including a second one later.
    const std::vector<std::pair<bool, bool>> sequence{{false, false}, {true, true},   {true, false},
                                                      {false, false}, {false, false}, {true, true}};
    for (size_t k = 0; k < sequence.size(); ++k)
    {
        arp.process(midi, 64, sequence[k].first ? on : off, 120.0, -1.0);
        EXPECT_EQ(arp.justEnabled(), sequence[k].second) << "block " << k;
    }
}

TEST(Arpeggiator, allNotesOffStopsTheRunAndPassesTheController)
{
    // Controllers 120 and 123 are MIDI's All Sound Off and All Notes Off. Sent on channel 5 they
    // still stop keys pressed on channel 1.
    for (int controller : {120, 123})
    {
        SCOPED_TRACE(controller);
        ArpRig rig;
        rig.press(60, 0);
        rig.press(64, 0);
        rig.send(juce::MidiMessage::controllerEvent(5, controller, 0), 100);
        rig.runUntil(30000);
        ASSERT_EQ(rig.out.size(), 3u);
        EXPECT_TRUE(rig.out[0].isNoteOn());
        // The sounding note ends before the controller is passed on, both on sample 100.
        EXPECT_TRUE(rig.out[1].isNoteOff());
        EXPECT_EQ(rig.out[1].sample, 100);
        EXPECT_EQ(rig.out[2].status, 0xb4);
        EXPECT_EQ(rig.out[2].data1, controller);
        EXPECT_EQ(rig.out[2].sample, 100);
        EXPECT_EQ(rig.arp.publishedSteps(), 0);
        EXPECT_EQ(rig.arp.playingStep(), -1);

        // The old keys are forgotten: a new key starts a fresh run from step 0.
        rig.out.clear();
        rig.press(72, 30100);
        // Takes in the steps at 30100 and 36100. Had 60 and 64 still been held, they would appear
        // among the notes.
        rig.runUntil(36200);
        EXPECT_EQ(noteOnNotes(rig.out), (std::vector<int>{72, 72}));
    }
}

TEST(Arpeggiator, keyJoiningARunPlaysAtTheNextStepAndTheCountContinues)
{
    ArpRig rig;
    rig.press(64, 0);
    rig.press(60, 3000); // pattern becomes 60 64 while step 0 (64) sounds
    rig.runUntil(6000 * 3 + 1);
    // The step count runs on and is taken modulo the new pattern length: count 1 of {60, 64} is 64
    // again, count 2 wraps to 60 and count 3 is 64. The late key does not shift the timing.
    EXPECT_EQ(noteOnNotes(rig.out), (std::vector<int>{64, 64, 60, 64}));
    EXPECT_EQ(noteOnTimes(rig.out), (std::vector<std::int64_t>{0, 6000, 12000, 18000}));
}

TEST(Arpeggiator, eventsOfOddBlocksAreNotLost)
{
    struct Case
    {
        const char* name;
        int blockLength;
        int eventOffset;
    };
    // A lost note-off would leave the run going forever.
    const std::vector<Case> cases{{"empty block", 0, 0}, {"beyond the block end", 64, 500}};
    // Calls the arpeggiator directly, because the rig would hold an event beyond the block end
    // back for a later block.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Arpeggiator arp;
        arp.prepare(48000.0);
        const ArpSettings on{true, 0, 0.25, 1, 0.6f};
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        arp.process(midi, 64, on, 120.0, -1.0);

        midi.clear();
        midi.addEvent(juce::MidiMessage::noteOff(1, 60), c.eventOffset);
        arp.process(midi, c.blockLength, on, 120.0, -1.0);
        EXPECT_EQ(arp.publishedSteps(), 0);

        int noteOns = 0;
        // 40 blocks of 512 are 20480 samples, enough for three further steps if the key were still
        // held.
        for (int block = 0; block < 40; ++block)
        {
            // The buffer comes back holding the arpeggiator's output, which would otherwise be fed
            // in again as key presses.
            midi.clear();
            arp.process(midi, 512, on, 120.0, -1.0);
            for (const auto e : midi)
                noteOns += e.getMessage().isNoteOn() ? 1 : 0;
        }
        EXPECT_EQ(noteOns, 0);
    }
}

TEST(Arpeggiator, prepareForgetsHeldKeysAndStopsTheRun)
{
    ArpRig rig;
    rig.press(60, 0);
    rig.runUntil(512);
    rig.arp.prepare(44100.0);
    EXPECT_EQ(rig.arp.publishedSteps(), 0);
    EXPECT_EQ(rig.arp.playingStep(), -1);

    rig.out.clear();
    // At the new rate a step is 5512.5 samples, so a surviving run would sound several times
    // before this end.
    rig.runUntil(20000);
    EXPECT_TRUE(noteOnTimes(rig.out).empty());
}
