#include "plugin/JackCycleMidi.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

using Settings = std::vector<std::pair<const char*, float>>;

const std::initializer_list<int> chord{48, 52, 55, 59, 60, 64, 67, 71};

// Eight-voice unison on two saws through "LP 24", with all three effects.
const Settings heaviest{{"unison", 7.0f},      {"osc1_wave", 0.0f},   {"osc2_wave", 0.0f},
                        {"osc2_level", 80.0f}, {"filter_type", 0.0f}, {"chorus_mix", 50.0f},
                        {"delay_mix", 40.0f},  {"reverb_mix", 40.0f}};

Settings plus(Settings base, std::initializer_list<std::pair<const char*, float>> more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

void set(VelmorSynthAudioProcessor& p, const char* id, float plainValue)
{
    auto* param = p.getParameterState().getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(plainValue));
}

enum class Phase
{
    playing,  // the notes stay held
    hit,      // one short note, timed while its tail still rings through the effects
    diedAway, // the notes are released and every tail has decayed to silence
    restruck, // released after half a second and struck again every second
};

// The note-ons and note-offs that fall into the block starting at `position`
// of a one-second cycle: struck at its start, released half-way.
void addRestrikes(juce::MidiBuffer& midi, std::initializer_list<int> notes, int position, int blockSize)
{
    const int cycle = static_cast<int>(sampleRate), release = cycle / 2;
    for (int at = 0; at < blockSize; ++at)
    {
        const int t = (position + at) % cycle;
        if (t == 0)
            for (const int note : notes)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), at);
        else if (t == release)
            for (const int note : notes)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), at);
    }
}

// Prepares a seeded processor with the given settings, plays the notes and
// lets the attacks pass (or the tails die away), then times steady blocks.
// realtime_x is seconds of audio rendered per second of CPU.
void run(benchmark::State& state, const Settings& settings, std::initializer_list<int> notes,
         int blockSize = 512, Phase phase = Phase::playing)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    VelmorSynthAudioProcessor processor;
    processor.setRandomSeed(1);
    for (const auto& [id, value] : settings)
        set(processor, id, value);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (const int note : notes)
        midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);

    const int warmUpBlocks =
        static_cast<int>(sampleRate * (phase == Phase::diedAway ? 60.0 : 0.2)) / blockSize;
    for (int i = 0; i < warmUpBlocks; ++i)
    {
        processor.processBlock(buffer, midi);
        midi.clear();
        if (i == 0 && (phase == Phase::hit || phase == Phase::diedAway))
            for (const int note : notes)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
    }
    int position = (warmUpBlocks * blockSize) % static_cast<int>(sampleRate);
    for (auto _ : state)
    {
        if (phase == Phase::restruck)
        {
            midi.clear();
            addRestrikes(midi, notes, position, blockSize);
            position = (position + blockSize) % static_cast<int>(sampleRate);
        }
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

void BM_DefaultPatchOneNote(benchmark::State& state)
{
    run(state, {}, {60});
}
BENCHMARK(BM_DefaultPatchOneNote)->Unit(benchmark::kMicrosecond);

void BM_HeaviestPatch(benchmark::State& state)
{
    run(state, heaviest, chord);
}
BENCHMARK(BM_HeaviestPatch)->Unit(benchmark::kMicrosecond);

// Its chord released after half a second and struck again every second, so
// that attacks, releases and stolen voices are part of the work.
void BM_HeaviestPatchRestruck(benchmark::State& state)
{
    run(state, heaviest, chord, 512, Phase::restruck);
}
BENCHMARK(BM_HeaviestPatchRestruck)->Unit(benchmark::kMicrosecond);

// The same patch in 32-sample blocks: per-call work must not dominate.
void BM_HeaviestPatchSmallBlocks(benchmark::State& state)
{
    run(state, heaviest, chord, 32);
}
BENCHMARK(BM_HeaviestPatchSmallBlocks)->Unit(benchmark::kMicrosecond);

void BM_HeaviestPatchSubNoiseLfo(benchmark::State& state)
{
    run(state,
        plus(heaviest,
             {{"sub_level", 50.0f}, {"noise_level", 20.0f}, {"lfo_pitch", 20.0f}, {"lfo_cutoff", 12.0f}}),
        chord);
}
BENCHMARK(BM_HeaviestPatchSubNoiseLfo)->Unit(benchmark::kMicrosecond);

void BM_TwoSawsReverb(benchmark::State& state)
{
    run(state,
        {{"unison", 0.0f},
         {"osc1_wave", 0.0f},
         {"osc2_wave", 0.0f},
         {"osc2_level", 80.0f},
         {"filter_type", 0.0f},
         {"reverb_mix", 30.0f}},
        chord);
}
BENCHMARK(BM_TwoSawsReverb)->Unit(benchmark::kMicrosecond);

// The heaviest patch after its chord was released and all tails died away.
void BM_HeaviestPatchDiedAway(benchmark::State& state)
{
    run(state, heaviest, chord, 512, Phase::diedAway);
}
BENCHMARK(BM_HeaviestPatchDiedAway)->Unit(benchmark::kMicrosecond);

// No notes held: the chorus, delay and reverb at full mix on a decaying tail.
void BM_EffectsOnly(benchmark::State& state)
{
    run(state, {{"chorus_mix", 100.0f}, {"delay_mix", 100.0f}, {"reverb_mix", 100.0f}}, {60}, 512,
        Phase::hit);
}
BENCHMARK(BM_EffectsOnly)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

// A 1024-frame cycle that brings a note-on and note-off pair for each of 32
// keys, spread over the cycle: through the player's MIDI (argument 0) or the
// Standalone's JACK input (1). The difference is the cost of merging the JACK
// input's events into the block.
void BM_CycleOfNotes(benchmark::State& state)
{
    constexpr int cycleFrames = 1024;
    const bool throughJack = state.range(0) == 1;
    const juce::ScopedJuceInitialiser_GUI juce;
    VelmorSynthAudioProcessor processor;
    processor.setRandomSeed(1);
    processor.setRateAndBufferSizeDetails(sampleRate, cycleFrames);
    processor.prepareToPlay(sampleRate, cycleFrames);
    juce::AudioBuffer<float> buffer(2, cycleFrames);
    juce::MidiBuffer cycle;
    for (int key = 0; key < 32; ++key)
    {
        cycle.addEvent(juce::MidiMessage::noteOn(1, 48 + key, 0.8f), key * 30);
        cycle.addEvent(juce::MidiMessage::noteOff(1, 48 + key), key * 30 + 15);
    }
    juce::MidiBuffer midi;
    midi.ensureSize(static_cast<size_t>(cycle.data.size()) * 2);
    auto& jack = velmor::standaloneJackMidi();
    for (auto _ : state)
    {
        if (throughJack)
        {
            jack.beginCycle(cycle);
            processor.processBlock(buffer, midi);
            jack.endCycle();
        }
        else
        {
            midi.clear();
            midi.addEvents(cycle, 0, -1, 0);
            processor.processBlock(buffer, midi);
        }
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    state.counters["realtime_x"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * cycleFrames / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CycleOfNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
