#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Reports the realtime factor: seconds of audio rendered per second of CPU.
void reportRealtime(benchmark::State& state)
{
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize / sampleRate,
                                                      benchmark::Counter::kIsRate);
}

void BM_DefaultPatchOneNote(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    VelmorSynthAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    processor.processBlock(buffer, midi);
    midi.clear();
    for (auto _ : state)
    {
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    reportRealtime(state);
}
BENCHMARK(BM_DefaultPatchOneNote)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
