/*
 * Times two separate costs, each on its own processor: classifying the factory presets, where one
 * iteration covers the whole bank, and rendering one 512-sample block of a held chord.
 */
#include "plugin/PluginProcessor.h"
#include "presets/Character.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// What the preset menu does each time it opens: classify all 140 records.
void BM_ClassifyWholeBank(benchmark::State& state)
{
    // Declared before the processor so that it is destroyed after it, keeping JUCE initialised for
    // the processor's whole life.
    const juce::ScopedJuceInitialiser_GUI juce;
    VelmorSynthAudioProcessor processor;
    const auto& parameters = processor.getParameterState();
    for (auto _ : state)
        for (const auto& preset : getFactoryPresets())
            benchmark::DoNotOptimize(character::analyse(character::featuresFromPreset(parameters, preset)));
}
BENCHMARK(BM_ClassifyWholeBank)->Unit(benchmark::kMicrosecond);

// The costliest factory sound at full polyphony: seven-voice unison on both
// oscillators, eight notes held, chorus, delay and reverb running.
void BM_SupersawEightNotes(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    VelmorSynthAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    processor.setCurrentProgram(31);
    auto& p = processor.getParameterState();
    for (const auto* id : {"chorus_mix", "delay_mix", "reverb_mix"})
        p.getParameter(id)->setValueNotifyingHost(0.3f);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (const int note : {48, 52, 55, 60, 64, 67, 72, 76})
        midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
    // The note-ons go in once, before timing starts; clearing them and sending no note-off lets
    // the timed blocks continue the chord instead of striking it again.
    processor.processBlock(buffer, midi);
    midi.clear();
    for (auto _ : state)
    {
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    // Blocks times 512 / 48000 gives seconds of audio, which kIsRate divides by the measured time:
    // 1000 blocks hold about 10.67 s, so 0.1 s measured reads about 107.
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) * block / rate,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SupersawEightNotes)->Unit(benchmark::kMicrosecond);
} // namespace
