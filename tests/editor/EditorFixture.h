#pragma once

#include "editor/PluginEditor.h"
#include "platform/Platform.h"
#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace testing_support
{
// A processor with its editor open, not on screen. tick() runs the editor's
// 33 ms work directly, so a test decides exactly how many ticks pass.
struct EditorFixture
{
    EditorFixture() : processor(std::make_unique<VelmorSynthAudioProcessor>())
    {
        editor.reset(dynamic_cast<VelmorSynthAudioProcessorEditor*>(processor->createEditor()));
        editor->stopTimer();
    }

    ~EditorFixture()
    {
        editor.reset();
        processor.reset();
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->editorTimerTick();
    }

    // Parameter changes reach the state tree, and with it the undo history, on
    // the parameter state's own timer; copying the state flushes them at once.
    void flush() { processor->getParameterState().copyState(); }

    juce::RangedAudioParameter& param(const juce::String& id)
    {
        return *processor->getParameterState().getParameter(id);
    }

    void setPlain(const juce::String& id, float value)
    {
        auto& p = param(id);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }

    float plain(const juce::String& id)
    {
        return processor->getParameterState().getRawParameterValue(id)->load();
    }

    // The whole editor at its current size, as the host would see it.
    juce::Image paint(float scale = 1.0f)
    {
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, scale);
    }

    std::unique_ptr<VelmorSynthAudioProcessor> processor;
    std::unique_ptr<VelmorSynthAudioProcessorEditor> editor;
};
} // namespace testing_support
