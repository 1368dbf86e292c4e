#include "StateTestSupport.h"
#include "editor/PluginEditor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string_view>
#include <thread>

using namespace testing_support;

namespace
{
int lastProgram()
{
    return getNumFactoryPresets() - 1;
}

// Long enough for the parameter state's timer to flush several times.
void runMessageLoop(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Runs the message loop until the timer's flush has written every value to the
// tree, for at most a generous ten seconds on a busy machine; then a little
// longer, for whatever the flush sets off.
void runMessageLoopUntilFlushed(VelmorSynthAudioProcessor& p, int afterwardsMs)
{
    auto& state = p.getParameterState();
    const auto flushed = [&]
    {
        for (auto* param : rangedParameters(p))
        {
            const auto* stored =
                state.state.getChildWithProperty("id", param->getParameterID()).getPropertyPointer("value");
            if (stored == nullptr ||
                static_cast<float>(*stored) != state.getRawParameterValue(param->getParameterID())->load())
                return false;
        }
        return true;
    };
    for (int i = 0; i < 500 && !flushed(); ++i)
        runMessageLoop(20);
    EXPECT_TRUE(flushed()) << "the parameter state never flushed";
    runMessageLoop(afterwardsMs);
}

// An edit as the editor's attachments make it: a new transaction, then the value.
void editAsTheEditorDoes(VelmorSynthAudioProcessor& p, const char* id, float normalised)
{
    p.getUndoManager().beginNewTransaction();
    parameter(p, id).setValueNotifyingHost(normalised);
}

// What the processor tells the host, counted apart when the state lock was held:
// a host that takes a lock of its own there, while another of its threads waits
// for ours in a save, would deadlock.
struct LockWatchingHost : juce::AudioProcessorListener
{
    explicit LockWatchingHost(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~LockWatchingHost() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override
    {
        ++parameterCalls;
        parameterCallsLocked += velmor::StateGuard::isHeldByThisThread() ? 1 : 0;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override
    {
        ++changes;
        changesLocked += velmor::StateGuard::isHeldByThisThread() ? 1 : 0;
    }

    juce::AudioProcessor& processor;
    int parameterCalls = 0, parameterCallsLocked = 0, changes = 0, changesLocked = 0;
};

struct Threads : ::testing::Test
{
    ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
};
} // namespace

// The framework's own flush of the parameter state must stay off once the
// processor is built: a call of it already due on the message thread while a
// host thread builds the plug-in would otherwise write the tree without the
// state lock, put the values through the undo history and start its timer again.
TEST_F(Threads, theFrameworksOwnFlushStaysOffWhenItsCallArrivesLate)
{
    processor.getUndoManager().clearUndoHistory();
    setParameter(processor, "cutoff", 300.0f);
    // A private base of the framework class; the C-style cast is the one way to reach it.
    auto* frameworkTimer = (juce::Timer*)&processor.getParameterState();
    ASSERT_FALSE(frameworkTimer->isTimerRunning());

    frameworkTimer->timerCallback();

    EXPECT_FALSE(frameworkTimer->isTimerRunning());
    EXPECT_FALSE(processor.getUndoManager().canUndo());
    EXPECT_EQ(processor.getUndoManager().getNumActionsInCurrentTransaction(), 0);
}

// The values of a program chosen on a host thread reach the state tree later,
// by the message thread's flush; they must never form an undo step of their own
// nor join the user's last edit.
TEST_F(Threads, programValuesFromAHostThreadNeverEnterTheUndoHistory)
{
    for (const bool editFirst : {false, true})
    {
        SCOPED_TRACE(editFirst ? "after an edit" : "with an empty history");
        VelmorSynthAudioProcessor p;
        setParameter(p, "cutoff", 300.0f);
        runMessageLoopUntilFlushed(p, 100);
        p.getUndoManager().clearUndoHistory();
        if (editFirst)
        {
            editAsTheEditorDoes(p, "resonance", 0.8f);
            runMessageLoopUntilFlushed(p, 100);
            ASSERT_EQ(p.getUndoManager().getNumActionsInCurrentTransaction(), 1);
        }

        std::thread host([&p] { p.setCurrentProgram(lastProgram()); });
        host.join();
        const auto programValues = normalisedValues(p);
        runMessageLoopUntilFlushed(p, 500);

        EXPECT_EQ(presetRef(p).program, lastProgram());
        EXPECT_EQ(p.getUndoManager().canUndo(), editFirst);
        if (!editFirst)
            continue;
        EXPECT_EQ(p.getUndoManager().getNumActionsInCurrentTransaction(), 1);
        // Undoing the edit takes back the edit alone.
        ASSERT_TRUE(p.undo());
        EXPECT_FALSE(p.getUndoManager().canUndo());
        const auto after = normalisedValues(p);
        const auto params = rangedParameters(p);
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i]->getParameterID() != "resonance")
                EXPECT_NEAR(after[i], programValues[i], 1e-5f) << params[i]->getParameterID();
    }
}

// Every thread a host and the editor use, at once: audio, a host thread saving
// and restoring, another changing programs, and the message thread switching
// A/B, loading presets, undoing and flushing. Built with ThreadSanitizer, any
// unguarded access to the tree or the undo history is reported as a failure.
TEST_F(Threads, hostThreadsAndTheMessageThreadShareTheStateSafely)
{
    processor.setRandomSeed(7);
    processor.prepareToPlay(48000.0, 256);
    setDistinctiveValues(processor, 0.4f);
    ASSERT_TRUE(processor.getUserPresets().savePreset("Mine"));
    const auto saved = saveState(processor);

    std::atomic<bool> stop{false};
    std::atomic<int> restores{0}, programs{0}, blocks{0};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            for (int i = 0; !stop.load(); ++i)
            {
                midi.clear();
                if (i % 50 == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 48 + i % 24, 0.8f), 0);
                if (i % 50 == 25)
                    midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
                processor.processBlock(buffer, midi);
                ++blocks;
            }
        });
    std::thread hostState(
        [&]
        {
            while (!stop.load())
            {
                const auto block = saveState(processor);
                restoreState(processor, restores % 3 == 0 ? saved : block);
                ++restores;
            }
        });
    std::thread hostPrograms(
        [&]
        {
            std::mt19937 random(3);
            while (!stop.load())
            {
                processor.setCurrentProgram(
                    static_cast<int>(random() % static_cast<unsigned>(lastProgram() + 1)));
                ++programs;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        switch (i % 6)
        {
        case 0:
            processor.toggleAB();
            break;
        case 1:
            processor.loadUserPreset("Mine");
            break;
        case 2:
            processor.getABCompare().copyToOther();
            break;
        case 3:
            editAsTheEditorDoes(processor, "cutoff", static_cast<float>(i % 100) / 100.0f);
            break;
        case 4:
            processor.undo();
            break;
        default:
            processor.setCurrentProgram(i % (lastProgram() + 1));
            processor.redo();
            break;
        }
        runMessageLoop(2);
    }
    stop = true;
    audio.join();
    hostState.join();
    hostPrograms.join();
    runMessageLoop(50);

    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(restores.load(), 0);
    EXPECT_GT(programs.load(), 0);
    // Still one consistent state: what it saves restores into a new instance as
    // the same settings.
    const auto finalState = saveState(processor);
    VelmorSynthAudioProcessor copy;
    restoreState(copy, finalState);
    EXPECT_EQ(saveState(copy), finalState);
    EXPECT_TRUE(allValuesFinite(processor));
}

TEST_F(Threads, theHostIsToldOfChangesOnlyWithTheStateLockReleased)
{
    ASSERT_TRUE(processor.getUserPresets().savePreset("Mine"));
    VelmorSynthAudioProcessor other;
    setDistinctiveValues(other, 0.7f);
    const auto block = saveState(other);

    struct Case
    {
        const char* name;
        std::function<void()> run;
        bool parametersToo; // parameter values reach the host before the lock is taken
    };
    const Case cases[] = {
        {"program change", [&] { processor.setCurrentProgram(lastProgram()); }, true},
        {"undo", [&] { processor.undo(); }, false},
        {"redo", [&] { processor.redo(); }, false},
        {"restore", [&] { restoreState(processor, block); }, true},
        {"A/B switch", [&] { processor.toggleAB(); }, false},
        {"A>B copy", [&] { processor.getABCompare().copyToOther(); }, false},
        {"user preset load", [&] { processor.loadUserPreset("Mine"); }, false},
        {"user preset mark", [&] { processor.markUserPreset("Other"); }, false},
    };
    for (const auto& c : cases)
    {
        LockWatchingHost host(processor);
        c.run();
        EXPECT_EQ(host.changesLocked, 0) << c.name;
        if (c.parametersToo)
        {
            EXPECT_GT(host.parameterCalls, 0) << c.name;
            EXPECT_EQ(host.parameterCallsLocked, 0) << c.name;
        }
        if (std::string_view(c.name) != "restore")
            EXPECT_GT(host.changes, 0) << c.name;
    }
}

// The editor's own undo controls while a host saves and restores on a thread of
// its own: the UNDO, REDO and A>B buttons clicked, Ctrl+Z, Ctrl+Y and
// Ctrl+Shift+Z pressed, and the tick that enables the buttons by what the
// history holds. A restore clears the history, freeing the very actions that
// an undo or redo from the editor may be running.
TEST_F(Threads, theEditorsUndoAndRedoShareTheHistorySafelyWithAHostSavingAndRestoring)
{
    processor.prepareToPlay(48000.0, 256);
    setDistinctiveValues(processor, 0.4f);
    // No release check: this binary has no test address for it.
    processor.getParameterState().state.setProperty("updateCheckOff", true, nullptr);
    const auto saved = saveState(processor);

    std::unique_ptr<juce::AudioProcessorEditor> created(processor.createEditor());
    auto* editor = dynamic_cast<VelmorSynthAudioProcessorEditor*>(created.get());
    ASSERT_NE(editor, nullptr);
    // The loop below runs the frame's tick itself, once per step: the editor's
    // own tick and the frame's poll of the settings it keeps in the state.
    editor->stopTimer();
    const auto button = [editor](editor_layout::Slot slot)
    { return dynamic_cast<juce::Button*>(editor->getSlotComponent(slot)); };
    auto* undoButton = button(editor_layout::Slot::undoButton);
    auto* redoButton = button(editor_layout::Slot::redoButton);
    auto* copyButton = button(editor_layout::Slot::copyButton);
    ASSERT_TRUE(undoButton != nullptr && redoButton != nullptr && copyButton != nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> restores{0};
    std::thread host(
        [&]
        {
            while (!stop.load())
            {
                const auto block = saveState(processor);
                restoreState(processor, restores % 2 == 0 ? saved : block);
                ++restores;
            }
        });

    using juce::ModifierKeys;
    const juce::KeyPress undoKey('z', ModifierKeys::commandModifier, 0);
    const juce::KeyPress redoKey('y', ModifierKeys::commandModifier, 0);
    const juce::KeyPress shiftRedoKey('z', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0);
    int enabledClicks = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        // The tick reads the history to enable the buttons; a click on a
        // disabled button does nothing, as for the user.
        editor->timerCallback();
        // Each redo follows an undo, so that there is something to redo.
        switch (i % 8)
        {
        case 0:
        case 5:
            copyButton->triggerClick();
            break;
        case 1:
            enabledClicks += undoButton->isEnabled() ? 1 : 0;
            undoButton->triggerClick();
            break;
        case 2:
            enabledClicks += redoButton->isEnabled() ? 1 : 0;
            redoButton->triggerClick();
            break;
        case 3:
        case 6:
            EXPECT_TRUE(editor->keyPressed(undoKey));
            break;
        case 4:
            EXPECT_TRUE(editor->keyPressed(redoKey));
            break;
        default:
            EXPECT_TRUE(editor->keyPressed(shiftRedoKey));
            break;
        }
        runMessageLoop(1);
    }
    stop = true;
    host.join();
    runMessageLoop(50);

    EXPECT_GT(restores.load(), 0);
    EXPECT_GT(enabledClicks, 0) << "the buttons were never enabled: nothing was undone through them";
    // Once the host is done the buttons say what the history holds.
    processor.getABCompare().copyToOther();
    editor->editorTimerTick();
    EXPECT_TRUE(undoButton->isEnabled());
    const auto finalState = saveState(processor);
    created.reset();
    VelmorSynthAudioProcessor copy;
    restoreState(copy, finalState);
    EXPECT_EQ(saveState(copy), finalState);
}

// Controllers move mapped parameters on the audio thread while the message
// thread learns, forgets and resets, and a host thread saves and restores the
// state with its mapping: the sanitizer build finds any access left unguarded.
TEST_F(Threads, theMappingIsSharedSafelyByTheAudioTheMessageAndAHostThread)
{
    processor.prepareToPlay(48000.0, 256);
    auto& mapping = processor.getMidiMapping();
    mapping.assign(velmor::param::cutoff, 74);
    mapping.assign(velmor::param::resonance, 74);
    const auto saved = saveState(processor);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0}, restores{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            for (int i = 0; !stop.load(); ++i)
            {
                midi.clear();
                for (int c = 0; c < 8; ++c)
                    midi.addEvent(juce::MidiMessage::controllerEvent(1 + c, 70 + c, (i * 5 + c) % 128), c);
                processor.processBlock(buffer, midi);
                ++blocks;
            }
        });
    std::thread host(
        [&]
        {
            while (!stop.load())
            {
                const auto block = saveState(processor);
                restoreState(processor, restores % 2 == 0 ? saved : block);
                ++restores;
            }
        });

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        const auto index = static_cast<velmor::param::Index>(i % velmor::param::count);
        switch (i % 4)
        {
        case 0:
            mapping.startLearning(index);
            break;
        case 1:
            mapping.finishLearning();
            break;
        case 2:
            mapping.forget(index);
            break;
        default:
            processor.resetToDefault(index);
            break;
        }
        runMessageLoop(1);
    }
    stop = true;
    audio.join();
    host.join();

    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(restores.load(), 0);
    // Whatever the mapping ended as, each parameter has at most one controller
    // and every controller's word names exactly the parameters mapped to it.
    for (int cc = 0; cc < velmor::MidiMapping::controllerCount; ++cc)
        for (int p = 0; p < velmor::param::count; ++p)
            EXPECT_EQ(((mapping.parametersFor(cc) >> p) & 1u) != 0,
                      mapping.controllerFor(static_cast<velmor::param::Index>(p)) == cc)
                << "CC " << cc << " parameter " << p;
    EXPECT_TRUE(allValuesFinite(processor));
}
