#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The built-in demo: a held chord, a bass line and a melody with pitch bend
// and mod wheel, about nine seconds at 120 bpm. Timestamps are in seconds.
juce::MidiMessageSequence makeDemoPhrase();
