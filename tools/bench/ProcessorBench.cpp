#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Reports the realtime factor: seconds of audio rendered per second of CPU.
void reportRealtime(benchmark::State& state)
{
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

void set(VelmorSynthAudioProcessor& p, const char* id, float plainValue)
{
    auto* param = p.getParameterState().getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(plainValue));
}

// Prepares a processor with the given settings, plays the notes and lets the
// attacks pass, then times steady blocks.
void run(benchmark::State& state, std::initializer_list<std::pair<const char*, float>> settings,
         std::initializer_list<int> notes)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    VelmorSynthAudioProcessor processor;
    for (const auto& [id, value] : settings)
        set(processor, id, value);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (const int note : notes)
        midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
    if (notes.size() == 0)
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0); // a short hit keeps the effects busy
    for (int i = 0; i < 20; ++i)
    {
        processor.processBlock(buffer, midi);
        midi.clear();
        if (i == 0 && notes.size() == 0)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    }
    for (auto _ : state)
    {
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    reportRealtime(state);
}

void BM_DefaultPatchOneNote(benchmark::State& state)
{
    run(state, {}, {60});
}
BENCHMARK(BM_DefaultPatchOneNote)->Unit(benchmark::kMicrosecond);

// Eight notes, eight-voice unison on both saw oscillators, "LP 24", all effects.
void BM_HeaviestPatch(benchmark::State& state)
{
    run(state,
        {{"unison", 7.0f},
         {"osc1_wave", 0.0f},
         {"osc2_wave", 0.0f},
         {"osc2_level", 80.0f},
         {"filter_type", 0.0f},
         {"chorus_mix", 50.0f},
         {"delay_mix", 40.0f},
         {"reverb_mix", 40.0f}},
        {48, 52, 55, 59, 60, 64, 67, 71});
}
BENCHMARK(BM_HeaviestPatch)->Unit(benchmark::kMicrosecond);

// No notes held: the chorus, delay and reverb at full mix on a decaying tail.
void BM_EffectsOnly(benchmark::State& state)
{
    run(state, {{"chorus_mix", 100.0f}, {"delay_mix", 100.0f}, {"reverb_mix", 100.0f}}, {});
}
BENCHMARK(BM_EffectsOnly)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
