#pragma once

#include <cstddef>

// The most MIDI one block brings, in bytes of a juce::MidiBuffer: the VST3
// wrapper reserves 124,032 bytes for a block (every hidden controller moving
// several times, the host's notes and our own additions) and drops what would
// not fit. Buffers that copy a block's events reserve this much in prepare,
// so that a dense block never grows them on the audio thread.
inline constexpr std::size_t maxBlockMidiBytes = 131072;
