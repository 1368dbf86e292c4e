#include "synth/Arpeggiator.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A four-note chord held in Up/Down over four octaves at 1/32, host transport
// running, so every block realigns to the grid and steps fire often.
void BM_ArpeggiatorSyncedChord(benchmark::State& state)
{
    Arpeggiator arp;
    arp.prepare(sampleRate);
    const ArpSettings settings{true, Arpeggiator::upDown, 0.125, 4, 0.6f};
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    for (int note : {48, 55, 60, 64})
        midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
    const double beatsPerBlock = blockSize * 140.0 / 60.0 / sampleRate;
    double beat = 0.0;
    for (auto _ : state)
    {
        arp.process(midi, blockSize, settings, 140.0, beat);
        benchmark::DoNotOptimize(midi.getNumEvents());
        midi.clear();
        beat += beatsPerBlock;
    }
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArpeggiatorSyncedChord)->Unit(benchmark::kMicrosecond);
} // namespace
