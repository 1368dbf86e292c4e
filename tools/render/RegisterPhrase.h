#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// How each kind of sound is played when its level is judged: basses low, leads
// high, pads and keys as chords, plucks and bells as arpeggios, drums as hits.
namespace render
{
struct NoteEvent
{
    double beat; // at 120 bpm
    int note;
    bool on;
};

enum class Register
{
    bass,     // single notes around C2
    lead,     // a melody around C5
    chords,   // four-note chords around C4
    arpeggio, // eighth notes over a C4 chord
    drums,    // hits on C2 and C3
    arpChord, // a chord held for the arpeggiator
    held      // one long C4, for effects
};

Register registerFor(const juce::String& category, const juce::String& name);
juce::String registerName(Register r);
// The phrase of a register; its last note ends at phraseBeats.
std::vector<NoteEvent> registerPhrase(Register r);
constexpr double phraseBeats = 8.0;
} // namespace render
