/*
 * Opens and closes editors while a second thread keeps processing audio, then checks that two
 * processors with their own editors do not affect each other. The first test counts the
 * allocations made around each audio block and expects none in total, whatever the editors do
 * meanwhile. The main thread plays the part of the message thread: it creates the editors, ticks
 * them by hand and runs the dispatch loop. The counters are atomic because both threads can reach
 * them.
 */
#include "AllocationCounter.h"
#include "EditorFixture.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Opening and closing must leave nothing behind (the framework's leak detector
// reports at exit), and the audio thread must never notice the editor.
TEST(EditorLifecycle, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    testing_support::PreparedProcessor prepared(48000.0, 256);
    auto& processor = *prepared.processor;
    // A held note gives the audio thread a voice to render for the whole test, not just silence.
    processor.getKeyboardState().noteOn(1, 60, 0.8f);

    std::atomic<bool> running{true};
    std::atomic<size_t> audioAllocations{0};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            // Room for events is reserved before counting begins, so that adding the note to the
            // buffer does not show up as an allocation.
            midi.ensureSize(4096);
            while (running)
            {
                const testing_support::ScopedAllocationCount count;
                processor.processBlock(buffer, midi);
                midi.clear();
                audioAllocations += count.count();
                ++blocks;
            }
        });

    for (int i = 0; i < 100; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        ASSERT_NE(dynamic_cast<VelmorSynthAudioProcessorEditor*>(editor.get()), nullptr);
        if (i % 10 == 0)
        {
            // A second editor on the same processor, both open at once.
            std::unique_ptr<juce::AudioProcessorEditor> second(processor.createEditor());
            dynamic_cast<VelmorSynthAudioProcessorEditor*>(second.get())->editorTimerTick();
        }
        dynamic_cast<VelmorSynthAudioProcessorEditor*>(editor.get())->editorTimerTick();
        // Gives messages posted during opening a chance to be handled while the editor still
        // exists.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }

    running = false;
    audio.join();
    // Without at least one block the allocation count would be zero without having shown anything.
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(audioAllocations.load(), 0u);
}

TEST(EditorLifecycle, TwoProcessorsKeepTheirEditorsApart)
{
    testing_support::EditorFixture a, b;
    auto* cutoffA = dynamic_cast<LabeledKnob*>(a.editor->getControl("cutoff"));
    auto* cutoffB = dynamic_cast<LabeledKnob*>(b.editor->getControl("cutoff"));
    ASSERT_TRUE(cutoffA && cutoffB);
    const float before = b.plain("cutoff");
    // The synchronous notification runs the slider's callback before the call returns, so the
    // change is under way when the editors are ticked.
    cutoffA->getSlider().setValue(300.0, juce::sendNotificationSync);
    a.tick();
    b.tick();
    EXPECT_NEAR(a.plain("cutoff"), 300.0f, 1.0f);
    EXPECT_EQ(b.plain("cutoff"), before);
}
