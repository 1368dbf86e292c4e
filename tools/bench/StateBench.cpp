// Saving and restoring run whenever a host autosaves or reopens a project, and
// A/B switching on a button press: all on the host's non-audio threads, so
// these are measured in microseconds per call rather than as a realtime factor.
#include "platform/Platform.h"
#include "plugin/PluginProcessor.h"

#include "PrivateSettings.h"

#include <benchmark/benchmark.h>

namespace
{
void moveEveryParameter(VelmorSynthAudioProcessor& processor)
{
    int i = 0;
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost(static_cast<float>((i++ * 37) % 100) / 100.0f);
}

void BM_SaveState(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PrivateSettings settings;
    VelmorSynthAudioProcessor processor;
    moveEveryParameter(processor);
    processor.toggleAB();
    juce::MemoryBlock block;
    for (auto _ : state)
    {
        processor.getStateInformation(block);
        benchmark::DoNotOptimize(block.getData());
    }
}
BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);

void BM_RestoreState(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PrivateSettings settings;
    VelmorSynthAudioProcessor source;
    moveEveryParameter(source);
    source.toggleAB();
    juce::MemoryBlock block;
    source.getStateInformation(block);
    VelmorSynthAudioProcessor processor;
    for (auto _ : state)
        processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}
BENCHMARK(BM_RestoreState)->Unit(benchmark::kMicrosecond);

void BM_ToggleAB(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PrivateSettings settings;
    VelmorSynthAudioProcessor processor;
    moveEveryParameter(processor);
    processor.getABCompare().toggle();
    for (auto _ : state)
        processor.getABCompare().toggle();
}
BENCHMARK(BM_ToggleAB)->Unit(benchmark::kMicrosecond);
} // namespace
