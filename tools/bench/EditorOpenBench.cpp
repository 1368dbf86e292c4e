// Opening the editor: construction at the default size and the first paint.
// The first open of a process also loads the typefaces and the framework's
// caches; it is measured once, before the repeated opens, and reported as the
// counter first_open_ms (run this benchmark alone for a true first open).
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include "PrivateSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
double openAndPaint(VelmorSynthAudioProcessor& processor, juce::Image& image)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    if (image.getWidth() != editor->getWidth() || image.getHeight() != editor->getHeight())
        image = juce::Image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g(image);
        editor->paintEntireComponent(g, false);
    }
    const auto end = std::chrono::steady_clock::now();
    editor.reset();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_EditorOpen(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const PrivateSettings settings;
    VelmorSynthAudioProcessor processor;
    juce::Image image;
    static double firstOpen = -1.0;
    if (firstOpen < 0.0)
        firstOpen = openAndPaint(processor, image);
    for (auto _ : state)
        benchmark::DoNotOptimize(openAndPaint(processor, image));
    state.counters["first_open_ms"] = firstOpen;
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);
} // namespace
