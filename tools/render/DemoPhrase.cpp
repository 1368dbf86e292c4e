#include "DemoPhrase.h"

namespace
{
constexpr double beat = 0.5; // 120 bpm

void addNote(juce::MidiMessageSequence& seq, int channel, int note, float velocity, double startBeat,
             double lengthBeats)
{
    seq.addEvent(juce::MidiMessage::noteOn(channel, note, velocity), startBeat * beat);
    seq.addEvent(juce::MidiMessage::noteOff(channel, note), (startBeat + lengthBeats) * beat);
}
} // namespace

juce::MidiMessageSequence makeDemoPhrase()
{
    juce::MidiMessageSequence seq;

    // Bars 1-2: a C major seventh chord, then A minor.
    for (const int n : {48, 55, 59, 64})
        addNote(seq, 1, n, 0.75f, 0.0, 3.75);
    for (const int n : {45, 52, 57, 60})
        addNote(seq, 1, n, 0.7f, 4.0, 3.75);

    // Bars 3-4: an eighth-note bass line.
    const int bass[] = {36, 36, 43, 36, 41, 41, 45, 48, 33, 33, 40, 33, 38, 38, 43, 45};
    for (int i = 0; i < 16; ++i)
        addNote(seq, 1, bass[i], i % 2 == 0 ? 0.9f : 0.65f, 8.0 + i * 0.5, 0.4);

    // Bars 3-5: the melody on top, with a bend up into its last note and the
    // wheel opening vibrato on the long notes.
    struct Step
    {
        int note;
        double start, length;
    };
    const Step melody[] = {{72, 8.0, 1.0},  {74, 9.0, 0.5},  {76, 9.5, 1.5},  {79, 11.0, 1.0},
                           {77, 12.0, 0.5}, {76, 12.5, 0.5}, {74, 13.0, 1.0}, {72, 14.0, 2.0},
                           {71, 16.0, 0.5}, {72, 16.5, 0.5}, {74, 17.0, 1.0}};
    for (const auto& s : melody)
        addNote(seq, 1, s.note, 0.8f, s.start, s.length * 0.95);

    for (int i = 0; i <= 16; ++i) // the wheel rises across bar 4
        seq.addEvent(juce::MidiMessage::controllerEvent(1, 1, i * 127 / 16), (12.0 + i * 0.125) * beat);
    for (int i = 0; i <= 8; ++i) // bend down a whole tone and back during the last melody note
        seq.addEvent(juce::MidiMessage::pitchWheel(1, 8192 - (i <= 4 ? i : 8 - i) * 1024),
                     (17.0 + i * 0.1) * beat);
    seq.addEvent(juce::MidiMessage::pitchWheel(1, 8192), 18.0 * beat);
    seq.addEvent(juce::MidiMessage::controllerEvent(1, 1, 0), 18.0 * beat);

    // A closing chord that rings into the tail.
    for (const int n : {36, 48, 55, 60, 64})
        addNote(seq, 1, n, 0.7f, 18.0, 2.0);

    seq.updateMatchedPairs();
    seq.sort();
    return seq;
}
