#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// One note held while controllers sweep; state.range(0) controllers per block,
// each mapped to two parameters, or to none when state.range(1) is 0. The
// difference to the unmapped run is what the mapping costs a block.
void BM_MappedControllerSweep(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    VelmorSynthAudioProcessor processor;
    processor.setRandomSeed(1);
    const int controllers = static_cast<int>(state.range(0));
    const bool mapped = state.range(1) != 0;
    if (mapped)
        for (int i = 0; i < 2 * controllers; ++i)
            processor.getMidiMapping().assign(
                static_cast<velmor::param::Index>(velmor::param::cutoff + i % 16), 20 + i / 2);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    processor.processBlock(buffer, midi);

    int round = 0;
    for (auto _ : state)
    {
        midi.clear();
        for (int c = 0; c < controllers; ++c)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 20 + c, (round + c * 9) % 128),
                          c * blockSize / controllers);
        ++round;
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MappedControllerSweep)->ArgsProduct({{1, 8}, {0, 1}})->Unit(benchmark::kMicrosecond);
} // namespace
