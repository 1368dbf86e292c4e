/*
 * Opens, ticks and closes plug-in editors the way a host does, to check that they leave nothing
 * behind. A HostWindow puts each editor on screen and drives its ticks by hand, while
 * preparedProcessor supplies a processor ready for audio. The tests compare heap and desktop
 * component counts around many openings, keep two editors open side by side, and close editors
 * while a second thread processes audio. That last test shares only atomics and the processor
 * between the threads, and joins the audio thread before it reads the totals.
 */
#include "AllocationCounter.h"
#include "EditorTestSupport.h"
#include "HeapUse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testing_support::OnScreen;
using testing_support::ScopedSettingsFolder;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A host's window: the editor is opened into it, ticked a few times and closed.
class HostWindow
{
public:
    HostWindow() : shown(window) { window.setSize(2000, 1300); }

    // The caller's ASSERT_NE only leaves this function, so a test that calls it carries on after a
    // null editor. The unique_ptr owns the editor and deletes it on return, once it is out of the
    // window.
    void openTickAndClose(juce::AudioProcessor& processor, int ticks = 3)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        window.addAndMakeVisible(*editor);
        tick(*editor, ticks);
        EXPECT_EQ(processor.getActiveEditor(), editor.get());
        window.removeChildComponent(editor.get());
    }

    static void tick(juce::AudioProcessorEditor& editor, int ticks)
    {
        // An editor of another type gets no callback here, just the message loop runs.
        auto* scaled = dynamic_cast<VelmorScaledEditor*>(&editor);
        for (int i = 0; i < ticks; ++i)
        {
            if (scaled != nullptr)
                scaled->timerCallback();
            // Lets messages posted by the tick arrive before the next one.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
    }

    // Declared before shown, so it exists when shown is built from it and outlives it on
    // destruction.
    juce::Component window;
    OnScreen shown;
};

std::unique_ptr<VelmorSynthAudioProcessor> preparedProcessor()
{
    auto p = std::make_unique<VelmorSynthAudioProcessor>();
    p->setRateAndBufferSizeDetails(sampleRate, blockSize);
    p->prepareToPlay(sampleRate, blockSize);
    return p;
}

TEST(EditorLifecycle, OpensAndClosesAHundredTimesWithoutGrowing)
{
    const ScopedSettingsFolder settings;
    const auto processor = preparedProcessor();
    HostWindow host;
    // Counted after the host is built, so whatever the host itself puts on the desktop is in both
    // counts.
    const auto desktopComponents = juce::Desktop::getInstance().getNumComponents();

    // The first openings fill the process-wide caches (typefaces, glyphs, images,
    // the allocator's own pools); after them the heap only wanders by some 20 KiB.
    for (int i = 0; i < 60; ++i)
        host.openTickAndClose(*processor);
    const auto before = testing_support::heapBytesInUse();
    for (int i = 0; i < 100; ++i)
        host.openTickAndClose(*processor);
    // Work that closing has left in the message queue must finish before the heap is read, or it
    // would count as growth.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // Both readings become signed first: the heap may have shrunk, and an unsigned difference
    // would wrap to a huge number. The limit of 65536 bytes over 100 openings allows about 655
    // bytes for each.
    const auto growth = (long long)testing_support::heapBytesInUse() - (long long)before;
    // Even one small control lost per opening adds up to more than this.
    EXPECT_LT(growth, 64 * 1024) << "the heap grew by " << growth << " bytes over 100 openings";
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopComponents);
    EXPECT_FALSE(settings.windowFile().exists()) << "nobody resized the window";
}

TEST(EditorLifecycle, TwoInstancesKeepTheirEditorsOpenAtOnce)
{
    const ScopedSettingsFolder settings;
    const auto first = preparedProcessor();
    const auto second = preparedProcessor();
    HostWindow hostA, hostB;

    // Declared after the hosts, so the editors are destroyed first. A JUCE component takes itself
    // out of its parent when it is deleted, which is why the reset below needs no
    // removeChildComponent.
    std::unique_ptr<juce::AudioProcessorEditor> a(first->createEditorIfNeeded()),
        b(second->createEditorIfNeeded());
    hostA.window.addAndMakeVisible(*a);
    hostB.window.addAndMakeVisible(*b);
    for (int i = 0; i < 10; ++i)
    {
        HostWindow::tick(*a, 1);
        HostWindow::tick(*b, 1);
    }
    EXPECT_EQ(first->getActiveEditor(), a.get());
    EXPECT_EQ(second->getActiveEditor(), b.get());

    // Closing one leaves the other working.
    a.reset();
    EXPECT_EQ(first->getActiveEditor(), nullptr);
    HostWindow::tick(*b, 3);
    EXPECT_TRUE(b->isShowing());
}

TEST(EditorLifecycle, ClosingWhileAudioRunsNeitherCrashesNorAllocatesOnTheAudioThread)
{
    const ScopedSettingsFolder settings;
    const auto processor = preparedProcessor();
    processor->setCurrentProgram(1);
    HostWindow host;

    std::atomic<bool> running{true}, warm{false};
    std::atomic<std::size_t> audioAllocations{0};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            // Reserved before counting starts, so that adding notes to the buffer needs no new
            // memory.
            midi.ensureSize(4096);
            for (int i = 0; i < 200; ++i) // settle the first blocks' one-off work
                processor->processBlock(buffer, midi);
            warm = true;
            while (running)
            {
                // A new counter for each block, added to the total before it goes out of scope. It
                // covers processBlock and the clearing of the buffer.
                const testing_support::ScopedAllocationCount count;
                processor->processBlock(buffer, midi);
                // Events left in the buffer would otherwise be played again by the next block.
                midi.clear();
                audioAllocations += count.count();
                ++blocks;
            }
        });
    // The editors must not open until the audio thread has done its 200 uncounted blocks.
    while (!warm)
        std::this_thread::yield();

    auto& keyboard = processor->getKeyboardState();
    for (int i = 0; i < 30; ++i)
    {
        // The on-screen keyboard plays while the editor opens and closes.
        keyboard.noteOn(1, 48 + i % 12, 0.8f);
        // The note stays within 48 to 59 (i = 13 gives 49) and is held for the whole life of one
        // editor.
        host.openTickAndClose(*processor, 2);
        keyboard.noteOff(1, 48 + i % 12, 0.0f);
    }
    // The thread has to be told to stop and then joined before the function ends, because
    // destroying a joinable std::thread terminates the program.
    running = false;
    audio.join();

    // Without a single counted block the zero below would prove nothing.
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(audioAllocations.load(), 0u);
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
}
} // namespace
