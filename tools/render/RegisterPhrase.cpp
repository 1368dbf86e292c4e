/*
 * Sorts a sound into a playing register by its category and name, then supplies the label and the
 * test notes for that register. registerFor() makes the choice, and registerName() and
 * registerPhrase() each switch on its result, so a new Register value needs a case in both. The
 * phrases are built from note() and chord(), which append on/off pairs with times in beats.
 * Nothing is shared between calls; each phrase is a fresh vector.
 */
#include "RegisterPhrase.h"

namespace render
{
Register registerFor(const juce::String& category, const juce::String& name)
{
    // The first match wins, so a sound named "Slap Bass" in category "Pluck" plays as a bass, not
    // as an arpeggio. The space in the suffix keeps out names such as "Contrabass".
    if (category == "Bass" || name.endsWith(" Bass"))
        return Register::bass;
    if (category == "Lead" || name.endsWith(" Lead"))
        return Register::lead;
    if (category == "Pluck" || category == "Bell")
        return Register::arpeggio;
    if (category == "Drum")
        return Register::drums;
    if (category == "Arp")
        return Register::arpChord;
    if (category == "FX")
        return Register::held;
    return Register::chords; // Basic, Simple, Pad, Strings, Brass, Keys
}

juce::String registerName(Register r)
{
    switch (r)
    {
    case Register::bass:
        return "bass C2";
    case Register::lead:
        return "lead C5";
    case Register::chords:
        return "chords C4";
    case Register::arpeggio:
        return "arpeggio C4";
    case Register::drums:
        return "hits C2/C3";
    case Register::arpChord:
        return "arp chord C3";
    case Register::held:
        return "held C4";
    }
    return {};
}

namespace
{
void note(std::vector<NoteEvent>& e, double start, double length, int key)
{
    e.push_back({start, key, true});
    e.push_back({start + length, key, false});
}

// Each key adds its on and its off together, so the events of a chord are not in time order in the
// vector.
void chord(std::vector<NoteEvent>& e, double start, double length, std::initializer_list<int> keys)
{
    for (const int k : keys)
        note(e, start, length, k);
}
} // namespace

std::vector<NoteEvent> registerPhrase(Register r)
{
    std::vector<NoteEvent> e;
    switch (r)
    {
    case Register::bass:
    {
        const int line[] = {36, 36, 43, 41, 36, 36, 39, 43};
        for (int i = 0; i < 8; ++i)
            note(e, i, 0.8, line[i]);
        break;
    }
    case Register::lead:
    {
        const int line[] = {72, 74, 76, 79};
        for (int i = 0; i < 4; ++i)
            note(e, i, 0.9, line[i]);
        note(e, 4.0, 4.0, 76);
        break;
    }
    case Register::chords:
        chord(e, 0.0, 3.9, {60, 64, 67, 71});
        chord(e, 4.0, 4.0, {57, 60, 64, 69});
        break;
    case Register::arpeggio:
    {
        const int keys[] = {60, 64, 67, 72};
        // Note 5, for example, starts at beat 2.5 with keys[1] = 64 and ends at 2.9, leaving 0.1
        // beat (50 ms at 120 bpm) before the next.
        for (int i = 0; i < 16; ++i)
            note(e, i * 0.5, 0.4, keys[i % 4]);
        break;
    }
    case Register::drums:
        for (int i = 0; i < 8; ++i)
            note(e, i, 0.25, i % 2 == 0 ? 36 : 48);
        break;
    case Register::arpChord:
        chord(e, 0.0, 8.0, {48, 52, 55, 60});
        break;
    case Register::held:
        note(e, 0.0, 8.0, 60);
        break;
    }
    return e;
}
} // namespace render
