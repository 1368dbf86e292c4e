// A library of 5,000 user presets: what every plug-in instance pays to open it
// (in its constructor), what one save into it costs and what reading every
// preset costs. Reported per call in milliseconds, with the heap the open
// store keeps and the peak resident memory each call adds.
#include "platform/Platform.h"
#include "plugin/PluginProcessor.h"
#include "presets/UserPresetStore.h"

#include "PrivateSettings.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <string>

namespace
{
constexpr int libraryPresets = 5000;
constexpr double megabyte = 1024.0 * 1024.0;

double heapMegabytes()
{
    const auto info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / megabyte;
}

double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0.0;
}

// Starts a new peak of resident memory from what is resident now.
double resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusMegabytes("VmRSS:");
}

// A file in the framework's format with the processor's parameters in every preset.
void writeLibrary(VelmorSynthAudioProcessor& processor, const juce::File& file)
{
    int i = 0;
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost(static_cast<float>((i++ * 37) % 100) / 100.0f);
    auto values = processor.getParameterState().copyState();
    values.removeAllProperties(nullptr);
    juce::ValueTree preset("Preset");
    preset.setProperty("name", "NAME", nullptr);
    preset.appendChild(values, nullptr);
    juce::XmlElement root("UserPresets");
    root.addChildElement(preset.createXml().release());
    const auto element = root.toString(juce::XmlElement::TextFormat().withoutHeader())
                             .fromFirstOccurrenceOf("\r\n  ", false, false)
                             .upToLastOccurrenceOf("\r\n</UserPresets>", false, false);

    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserPresets>";
    for (int n = 0; n < libraryPresets; ++n)
        text << "\r\n  " << element.replace("name=\"NAME\"", "name=\"Preset " + juce::String(n) + "\"");
    text << "\r\n</UserPresets>\r\n";
    file.replaceWithData(text.getData(), text.getDataSize());
}

void BM_OpenUserLibrary5000(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PrivateSettings settings;
    VelmorSynthAudioProcessor processor;
    const auto file = settings.folder.getChildFile("UserPresets.xml");
    writeLibrary(processor, file);

    double kept = 0.0, peak = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const double resident = resetPeak();
        const double heap = heapMegabytes();
        state.ResumeTiming();
        UserPresetStore store(processor.getStateGuard());
        state.PauseTiming();
        kept = heapMegabytes() - heap;
        peak = statusMegabytes("VmHWM:") - resident;
        benchmark::DoNotOptimize(store.getPresetNames().size());
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(file.getSize()) / megabyte;
    state.counters["kept_MB"] = kept;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_OpenUserLibrary5000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SaveIntoUserLibrary5000(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PrivateSettings settings;
    VelmorSynthAudioProcessor processor;
    writeLibrary(processor, settings.folder.getChildFile("UserPresets.xml"));
    UserPresetStore store(processor.getStateGuard());

    double peak = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const double resident = resetPeak();
        state.ResumeTiming();
        // The same name each time, so the library keeps its size.
        benchmark::DoNotOptimize(store.savePreset("Newest"));
        state.PauseTiming();
        peak = statusMegabytes("VmHWM:") - resident;
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_SaveIntoUserLibrary5000)->Unit(benchmark::kMillisecond)->Iterations(10);

// What describing every preset of the library costs (a browser that classifies
// them all): each lookup parses that one preset from its stored text.
void BM_ReadEveryPresetOfUserLibrary5000(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const PrivateSettings settings;
    VelmorSynthAudioProcessor processor;
    writeLibrary(processor, settings.folder.getChildFile("UserPresets.xml"));
    const UserPresetStore store(processor.getStateGuard());
    const auto names = store.getPresetNames();
    for (auto _ : state)
        for (const auto& name : names)
            benchmark::DoNotOptimize(store.getPresetState(name).getNumChildren());
}
BENCHMARK(BM_ReadEveryPresetOfUserLibrary5000)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
