#include "Arpeggiator.h"

void Arpeggiator::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
}

void Arpeggiator::process(juce::MidiBuffer&, int, const ArpSettings&, double, double) noexcept {}
