// The editor's 33 ms tick repaints the four displays and the meter and runs the
// sound classifier; the arpeggiator strip is painted whenever its area is. All
// of that together must stay far below a frame, at the default window size and
// at the largest one, while a chord plays through the arpeggiator.
#include "editor/displays/ArpDisplay.h"
#include "editor/displays/EnvelopeDisplay.h"
#include "editor/displays/FilterDisplay.h"
#include "editor/displays/OutputMeter.h"
#include "editor/displays/UnisonDisplay.h"
#include "editor/displays/WaveDisplay.h"
#include "editor/sections/SectionLayout.h"
#include "editor/sections/SectionTable.h"
#include "plugin/PluginProcessor.h"
#include "presets/Character.h"

#include <benchmark/benchmark.h>

namespace
{
// Where the ARP section's strip sits on the canvas.
juce::Rectangle<int> arpDisplayBounds()
{
    const auto& table = sections::sectionTable();
    int rows = 0;
    for (const auto& s : table)
        rows = std::max(rows, s.row + 1);
    const auto areas = sections::rowAreas({8, 246, 1464, 596}, rows);
    for (int row = 0; row < rows; ++row)
    {
        std::vector<const sections::SectionSpec*> inRow;
        std::vector<std::vector<float>> weights;
        for (const auto& s : table)
            if (s.row == row)
            {
                inRow.push_back(&s);
                weights.emplace_back();
                for (const auto& c : s.controls)
                    weights.back().push_back(sections::weightFor(c.kind));
            }
        const auto geometry = sections::layoutRow(areas[size_t(row)], weights);
        for (size_t i = 0; i < inRow.size(); ++i)
            for (size_t c = 0; c < inRow[i]->controls.size(); ++c)
                if (inRow[i]->controls[c].kind == sections::ControlKind::arpDisplay)
                    return geometry[i].items[c];
    }
    return {1200, 260, 250, 96};
}

struct TickFixture
{
    TickFixture()
    {
        processor.setRandomSeed(1);
        processor.prepareToPlay(48000.0, 512);
        auto set = [this](const char* id, float v)
        {
            auto* p = processor.getParameterState().getParameter(id);
            p->setValueNotifyingHost(p->convertTo0to1(v));
        };
        set("unison", 5.0f);
        set("osc2_level", 60.0f);
        set("noise_level", 10.0f);
        set("arp_on", 1.0f);
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        for (int n : {48, 55, 60, 64, 67, 72})
            midi.addEvent(juce::MidiMessage::noteOn(1, n, 0.8f), 0);
        for (int i = 0; i < 40; ++i)
        {
            processor.processBlock(buffer, midi);
            midi.clear();
        }

        const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
            {&wave, {8, 84, 331, 156}},       {&unison, {345, 84, 243, 156}}, {&filter, {594, 84, 398, 156}},
            {&envelope, {998, 84, 398, 156}}, {&meter, {1402, 84, 70, 156}},  {&arp, arpDisplayBounds()}};
        for (const auto& [component, bounds] : placed)
        {
            component->setBounds(bounds);
            components.push_back(component);
        }
    }

    // What one tick costs: the meter's ballistics, the classifier's pass over the
    // live parameters, and painting every live component at the canvas scale.
    void tick(juce::Graphics& g, float scale)
    {
        meter.tick();
        const auto& state = processor.getParameterState();
        const auto features = character::featuresFromParameters(state);
        const auto info = character::analyse(features);
        const auto hint = character::tweakHint(
            features, info, [&state](const juce::String& id) { return state.getParameter(id) != nullptr; });
        benchmark::DoNotOptimize(&hint);
        for (auto* c : components)
        {
            juce::Graphics::ScopedSaveState saved(g);
            g.addTransform(
                juce::AffineTransform::translation(float(c->getX()), float(c->getY())).scaled(scale));
            g.reduceClipRegion(c->getLocalBounds());
            c->paint(g);
        }
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    VelmorSynthAudioProcessor processor;
    WaveDisplay wave{processor};
    UnisonDisplay unison{processor};
    FilterDisplay filter{processor};
    EnvelopeDisplay envelope{processor};
    OutputMeter meter{processor};
    ArpDisplay arp{processor};
    std::vector<juce::Component*> components;
};

// Argument: window width in per cent of the design size (85 default, 130 largest).
void BM_EditorTickDisplays(benchmark::State& state)
{
    TickFixture fixture;
    const float scale = float(state.range(0)) / 100.0f;
    juce::Image image(juce::Image::ARGB, juce::roundToInt(1480 * scale), juce::roundToInt(936 * scale), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    for (auto _ : state)
        fixture.tick(g, scale);
}
BENCHMARK(BM_EditorTickDisplays)->Arg(85)->Arg(130)->Unit(benchmark::kMicrosecond);

// One component alone (wave, unison, filter, envelope, meter, arp), at the largest size.
void BM_DisplayPaint(benchmark::State& state)
{
    TickFixture fixture;
    auto* c = fixture.components[size_t(state.range(0))];
    const float scale = 1.3f;
    juce::Image image(juce::Image::ARGB, juce::roundToInt(c->getWidth() * scale),
                      juce::roundToInt(c->getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    for (auto _ : state)
        c->paint(g);
}
BENCHMARK(BM_DisplayPaint)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_TickClassifier(benchmark::State& state)
{
    TickFixture fixture;
    const auto& parameters = fixture.processor.getParameterState();
    for (auto _ : state)
    {
        const auto features = character::featuresFromParameters(parameters);
        const auto info = character::analyse(features);
        const auto hint = character::tweakHint(features, info,
                                               [&parameters](const juce::String& id)
                                               { return parameters.getParameter(id) != nullptr; });
        benchmark::DoNotOptimize(&hint);
    }
}
BENCHMARK(BM_TickClassifier)->Unit(benchmark::kMicrosecond);

} // namespace
