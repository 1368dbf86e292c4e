// The update notice opens on the message thread, so laying out its change log
// must stay far below a frame whatever the manifest's notes hold, up to the
// response cap: a long text of short lines, or one word without a break.
#include "update/VelmorUpdateDialog.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr int notesBytes = 64 * 1024;

juce::String unbrokenWord()
{
    std::mt19937 random(22);
    std::string word;
    while (word.size() < (size_t)notesBytes)
        word += (char)('a' + random() % 26);
    return juce::String(word);
}

juce::String shortLines()
{
    std::string text;
    for (int i = 0; text.size() < (size_t)notesBytes; ++i)
        text += "- fixed a small thing, number " + std::to_string(i) + "\n";
    return juce::String(text.substr(0, notesBytes));
}

// Created, filled, laid out over the editor at its default size and painted
// once, as the editor's tick opens it.
void BM_UpdateNoticeOpens(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto notes = state.range(0) == 0 ? unbrokenWord() : shortLines();
    juce::Image image(juce::Image::ARGB, 1258, 796, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        VelmorUpdateDialog notice;
        notice.setTexts("VELMOR SYNTH Free", "1.0.0", "1.1.0", notes);
        notice.setBounds(0, 0, image.getWidth(), image.getHeight());
        juce::Graphics g(image);
        notice.paintEntireComponent(g, false);
    }
    state.SetLabel(state.range(0) == 0 ? "one unbroken word" : "short lines");
}
BENCHMARK(BM_UpdateNoticeOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
