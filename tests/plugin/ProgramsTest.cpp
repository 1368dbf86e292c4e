/*
 * Checks that the host's program number, the parameter values and the stored preset reference move
 * together when a factory program is chosen, undone or restored. Choosing on the test's own thread
 * updates values and reference at once, as one undo step. Choosing on another thread sets the
 * values at once but leaves the reference to a pending update, which the test then runs by hand.
 * Several tests clear the undo history or attach the notification counter just before acting, so
 * that setup is not counted.
 */
#include "StateTestSupport.h"

#include <climits>
#include <thread>

using namespace testing_support;

namespace
{
bool inKeepSet(const juce::String& id)
{
    return id == "volume" || id == "bend_range" || id == "octave";
}

// Every parameter outside the keep-set holds what bank record `index` says,
// or its default where the record says nothing.
void expectProgramValues(VelmorSynthAudioProcessor& p, int index)
{
    const auto& record = getFactoryPresets()[static_cast<size_t>(index)];
    for (auto* param : rangedParameters(p))
    {
        const auto id = param->getParameterID();
        if (inKeepSet(id))
            continue;
        float expected = defaultPlain(*param);
        // A value between two legal steps is snapped first, as the parameter cannot hold it. If a
        // record listed an id twice, the later entry would count here.
        for (const auto& [recordId, value] : record.values)
            if (id == recordId)
                expected = param->getNormalisableRange().snapToLegalValue(value);
        // The allowed error grows with the value: about 0.001 near zero, but 0.001 + 0.1 = 0.101
        // at 10000, where a float holds fewer decimals.
        EXPECT_NEAR(plainValue(p, id), expected, 1e-3f + 1e-5f * std::abs(expected))
            << id << " program " << index;
    }
}

int lastProgram()
{
    return getNumFactoryPresets() - 1;
}

struct Programs : ::testing::Test
{
    // Members are built in this order and destroyed in reverse, so the settings folder exists
    // before the processor does and outlives it.
    ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    juce::UndoManager& undo() { return processor.getUndoManager(); }
};
} // namespace

TEST_F(Programs, hostSeesTheBank)
{
    ASSERT_GE(getNumFactoryPresets(), 1);
    EXPECT_EQ(processor.getNumPrograms(), getNumFactoryPresets());
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(presetRef(processor).program, 0);
    EXPECT_EQ(processor.getProgramName(lastProgram()), getFactoryPresetName(lastProgram()));
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(Programs, programsOutsideTheBankChangeNothing)
{
    setParameter(processor, "cutoff", 300.0f);
    writeRef(processor, {velmor::PresetRef::userPreset, "Mine"});
    const auto before = saveState(processor);
    undo().clearUndoHistory();

    // The bank's size is itself the first index past the end; INT_MIN and INT_MAX would expose
    // arithmetic done on an index before its range check.
    for (const int index : {-1, -3, INT_MIN, getNumFactoryPresets(), getNumFactoryPresets() + 7, INT_MAX})
    {
        processor.setCurrentProgram(index);
        EXPECT_EQ(processor.getProgramName(index), "") << index;
        processor.changeProgramName(index, "renamed");
    }
    processor.changeProgramName(0, "renamed");
    EXPECT_EQ(processor.getProgramName(0), getFactoryPresetName(0));
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(saveState(processor), before);
}

TEST_F(Programs, choosingTheCurrentProgramAgainDiscardsEditsAsOneStep)
{
    const std::pair<const char*, float> keep[] = {{"volume", -20.0f}, {"bend_range", 7.0f}, {"octave", 4.0f}};
    for (const auto& [id, value] : keep)
        setParameter(processor, id, value);
    processor.setCurrentProgram(0);
    setParameter(processor, "cutoff", 300.0f);
    setParameter(processor, "resonance", 77.0f);
    // Copying the state writes pending parameter values into the tree; the returned copy is not
    // needed. Without this the two edits could enter the history after it is cleared and spoil the
    // count of one step.
    processor.getParameterState().copyState();
    undo().clearUndoHistory();

    processor.setCurrentProgram(0);
    expectProgramValues(processor, 0);
    for (const auto& [id, value] : keep)
        EXPECT_NEAR(plainValue(processor, id), value, 1e-3f) << id;
    EXPECT_EQ(undo().getUndoDescription(), "Preset");
    EXPECT_EQ(undo().getUndoDescriptions().size(), 1);
}

TEST_F(Programs, oneUndoRestoresValuesAndReference)
{
    // With the full bank the second case also moves the host's program number
    // from the last program back to 0.
    const velmor::PresetRef before[] = {{velmor::PresetRef::userPreset, "Mine"}, {0, ""}};
    for (const auto& ref : before)
    {
        setDistinctiveValues(processor, 0.3f);
        writeRef(processor, ref);
        setParameter(processor, "cutoff", 444.0f); // an edit the tree has not caught up with
        // Taken after the cutoff edit, so undo has to bring back 444 and not the older value in
        // the tree.
        const auto values = normalisedValues(processor);
        HostNotifications host(processor);

        processor.setCurrentProgram(lastProgram());
        expectProgramValues(processor, lastProgram());
        EXPECT_EQ(presetRef(processor).program, lastProgram());
        EXPECT_EQ(processor.getCurrentProgram(), lastProgram());

        ASSERT_EQ(undo().getUndoDescription(), "Preset");
        ASSERT_TRUE(undo().undo());
        expectSameValues(normalisedValues(processor), values, processor);
        EXPECT_EQ(presetRef(processor).program, ref.program);
        EXPECT_EQ(presetRef(processor).userName, ref.userName);
        // A user reference leaves the host's program at the last factory one.
        EXPECT_EQ(processor.getCurrentProgram(), ref.program >= 0 ? ref.program : lastProgram());
        // In a bank of one record lastProgram() is 0, so the second case moves no program and no
        // notification is expected.
        if (ref.program != lastProgram())
            EXPECT_GE(host.programChanges, 2);

        ASSERT_TRUE(undo().redo());
        expectProgramValues(processor, lastProgram());
        EXPECT_EQ(presetRef(processor).program, lastProgram());
    }
}

TEST_F(Programs, changeFromAnotherThreadSetsValuesNowAndTheReferenceLater)
{
    setDistinctiveValues(processor, 0.6f);
    writeRef(processor, {velmor::PresetRef::userPreset, "Mine"});
    undo().clearUndoHistory();

    std::thread hostThread([this] { processor.setCurrentProgram(lastProgram()); });
    hostThread.join();

    expectProgramValues(processor, lastProgram());
    EXPECT_EQ(processor.getCurrentProgram(), lastProgram());
    EXPECT_EQ(presetRef(processor).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(processor).userName, "Mine");

    // Runs the pending update here and now instead of waiting for a message loop. The reference
    // then follows the values, but no undo step appears.
    processor.handleUpdateNowIfNeeded();
    EXPECT_EQ(presetRef(processor).program, lastProgram());
    EXPECT_EQ(presetRef(processor).userName, "");
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(Programs, referencesOutsideTheBankNeverReachTheHostsProgram)
{
    const int start = lastProgram();
    processor.setCurrentProgram(start);
    for (const int program :
         {500, getNumFactoryPresets(), velmor::PresetRef::userPreset, velmor::PresetRef::none, -7})
    {
        writeRef(processor, {program, "x"});
        EXPECT_EQ(processor.getCurrentProgram(), start) << program;
    }
    // In a bank of several programs this shows that a valid reference does move the program, so
    // the loop above did not pass merely because writes go unnoticed.
    writeRef(processor, {0, ""});
    EXPECT_EQ(processor.getCurrentProgram(), 0);
}

TEST_F(Programs, hostIsToldOfReferenceChangesExceptWhileRestoring)
{
    // A second processor makes the block, so preparing it sends nothing to the host attached to
    // the first one.
    VelmorSynthAudioProcessor source;
    writeRef(source, {lastProgram(), ""});
    const auto block = saveState(source);

    HostNotifications host(processor);
    writeRef(processor, {velmor::PresetRef::userPreset, "Mine"});
    EXPECT_EQ(host.programChanges, 2); // name, then program
    EXPECT_EQ(host.nonParameterChanges, 2);

    restoreState(processor, block);
    EXPECT_EQ(host.programChanges, 2);
    EXPECT_EQ(host.nonParameterChanges, 2);
    EXPECT_EQ(processor.getCurrentProgram(), lastProgram());
    EXPECT_EQ(presetRef(processor).program, lastProgram());
}

TEST_F(Programs, restoreDiscardsAProgramStillWaitingForTheMessageThread)
{
    VelmorSynthAudioProcessor source;
    writeRef(source, {velmor::PresetRef::userPreset, "Saved"});
    const auto block = saveState(source);

    std::thread hostThread([this] { processor.setCurrentProgram(lastProgram()); });
    hostThread.join();
    // The thread's program is still pending at this point. If the restore did not cancel it, the
    // next line would replace the reference to "Saved" with the last program.
    restoreState(processor, block);
    processor.handleUpdateNowIfNeeded();

    EXPECT_EQ(presetRef(processor).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(processor).userName, "Saved");
}
