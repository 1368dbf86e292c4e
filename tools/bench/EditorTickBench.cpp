// The editor's 33 ms tick repaints the four displays and the meter and runs the
// sound classifier; the arpeggiator strip is repainted with its section. All of
// that together must stay far below a frame, at the default window size and at
// the largest one, while a chord plays.
#include "editor/PluginEditor.h"
#include "platform/Platform.h"
#include "plugin/PluginProcessor.h"
#include "presets/FactoryBank.h"

#include "PrivateSettings.h"

#include <benchmark/benchmark.h>

namespace
{
int programNamed(const juce::String& name)
{
    for (int i = 0; i < getNumFactoryPresets(); ++i)
        if (getFactoryPresetName(i) == name)
            return i;
    return 0;
}

// The programs measured: the first program, a pad, a pluck, an arpeggio, and
// the noisiest (full noise makes the longest wave outline there is).
const char* const programs[] = {nullptr, "Warm Pad", "Pluck", "Arp Pluck", "Ocean"};

// The editor, opened at a given width in per cent of the design size, on a
// processor that holds a chord.
struct TickFixture
{
    TickFixture(int program, int sizePercent)
    {
        processor.setRandomSeed(1);
        processor.setRateAndBufferSizeDetails(48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        if (programs[program] != nullptr)
            processor.setCurrentProgram(programNamed(programs[program]));

        editor.reset(dynamic_cast<VelmorSynthAudioProcessorEditor*>(processor.createEditor()));
        editor->stopTimer();
        editor->setSize(juce::roundToInt(1480 * sizePercent / 100.0),
                        juce::roundToInt(936 * sizePercent / 100.0));

        juce::MidiBuffer midi;
        for (int n : {48, 55, 60, 64, 67})
            midi.addEvent(juce::MidiMessage::noteOn(1, n, 0.8f), 0);
        for (int i = 0; i < 40; ++i)
        {
            processor.processBlock(buffer, midi);
            midi.clear();
        }

        // What the tick asks to repaint: the displays, the meter, and the strip.
        using editor_layout::Slot;
        for (auto slot : {Slot::waveDisplay, Slot::unisonDisplay, Slot::filterDisplay, Slot::envelopeDisplay,
                          Slot::outputMeter})
            addDirty(*editor->getSlotComponent(slot));
        for (auto* c : editor->getCanvas().getChildren())
            if (dynamic_cast<ArpDisplay*>(c) != nullptr)
                addDirty(*c);
        image = juce::Image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true,
                            juce::SoftwareImageType());
    }

    void addDirty(juce::Component& c) { dirty.add(editor->getLocalArea(&c, c.getLocalBounds())); }

    // One tick and the repaint it causes, drawn the way the window would: the
    // editor painted through a clip of the areas the tick marked.
    void tick()
    {
        editor->editorTimerTick();
        juce::Graphics g(image);
        g.reduceClipRegion(dirty);
        editor->paintEntireComponent(g, false);
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const PrivateSettings settings;
    VelmorSynthAudioProcessor processor;
    std::unique_ptr<VelmorSynthAudioProcessorEditor> editor;
    juce::AudioBuffer<float> buffer{2, 512};
    juce::RectangleList<int> dirty;
    juce::Image image;
};

// Arguments: program (see above) and the window width in per cent of the
// design size (85 opens by default, 130 is the largest).
void BM_EditorTick(benchmark::State& state)
{
    TickFixture fixture(int(state.range(0)), int(state.range(1)));
    fixture.tick(); // the first paint loads the typefaces
    for (auto _ : state)
        fixture.tick();
    state.SetLabel(programs[state.range(0)] != nullptr ? programs[state.range(0)] : "first program");
}
BENCHMARK(BM_EditorTick)->ArgsProduct({{0, 1, 2, 3, 4}, {85, 130}})->Unit(benchmark::kMicrosecond);

// A tick while the glows of a turned macro fade, at the largest size: the tick
// and the repaint of what it marks (the displays and the glows' rectangles).
// The macro is turned again every 40 ticks, before its glow is gone.
void BM_EditorGlowFadeTick(benchmark::State& state)
{
    TickFixture fixture(1, 130);
    auto* space = fixture.processor.getParameterState().getParameter("easy_space");
    float turn = 0.6f;
    const auto turnTheMacro = [&]
    {
        turn = turn > 0.5f ? 0.4f : 0.6f;
        space->setValueNotifyingHost(turn);
    };
    fixture.tick();
    fixture.tick();
    int ticks = 0;
    for (auto _ : state)
    {
        if (ticks++ % 40 == 0)
            turnTheMacro();
        fixture.editor->editorTimerTick();
        auto region = fixture.dirty;
        const auto scale = fixture.editor->getCanvas().getTransform();
        for (const auto& r : fixture.editor->takeCanvasRepaints())
            region.add(r.toFloat().transformedBy(scale).getSmallestIntegerContainer());
        juce::Graphics g(fixture.image);
        g.reduceClipRegion(region);
        fixture.editor->paintEntireComponent(g, false);
    }
    if (fixture.editor->getGlowCounters().empty())
        state.SkipWithError("no glow was lit");
}
BENCHMARK(BM_EditorGlowFadeTick)->Unit(benchmark::kMicrosecond);
} // namespace
