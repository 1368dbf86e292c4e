/*
 * Flattens the MIDI buffers of successive blocks into one list of records, which the note helpers
 * then filter in list order. The caller advances blockStart by each block's length to keep the
 * timeline continuous.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace testing_support
{
// One captured MIDI event, placed on an absolute sample timeline.
struct MidiRecord
{
    std::int64_t sample;
    int status;
    int data1;
    int data2;

    bool isNoteOn() const noexcept { return (status & 0xf0) == 0x90 && data2 > 0; }
    bool isNoteOff() const noexcept
    {
        // A note-on with velocity 0 is a note-off by MIDI convention, so 0x90 60 0 counts here.
        return (status & 0xf0) == 0x80 || ((status & 0xf0) == 0x90 && data2 == 0);
    }
};

inline void capture(const juce::MidiBuffer& buffer, std::int64_t blockStart, std::vector<MidiRecord>& out)
{
    for (const auto event : buffer)
    {
        const auto* d = event.data;
        // Position 10 in a block starting at 512 becomes 522. Absent data bytes read as 0.
        out.push_back({blockStart + event.samplePosition, d[0], event.numBytes > 1 ? d[1] : 0,
                       event.numBytes > 2 ? d[2] : 0});
    }
}

inline std::vector<std::int64_t> noteOnTimes(const std::vector<MidiRecord>& events)
{
    std::vector<std::int64_t> times;
    for (const auto& e : events)
        if (e.isNoteOn())
            times.push_back(e.sample);
    return times;
}

inline std::vector<int> noteOnNotes(const std::vector<MidiRecord>& events)
{
    std::vector<int> notes;
    for (const auto& e : events)
        if (e.isNoteOn())
            notes.push_back(e.data1);
    return notes;
}
} // namespace testing_support
