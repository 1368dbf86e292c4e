/*
 * Exercises the two-slot comparison: one slot is live in the processor's parameters, the other is
 * kept as a snapshot tree, and switching exchanges them together with their preset references.
 * Most tests go through the processor and its undo history; the last one builds an ABCompare of
 * its own to reach the callbacks and the excluded ids. Sets of values are told apart by the seed
 * given to setDistinctiveValues, and expected values are computed on a scratch processor. The
 * helpers switch slots themselves, so the slot that is active when they are called matters.
 */
#include "StateTestSupport.h"

#include "presets/ABCompare.h"

using namespace testing_support;

namespace
{
int lastProgram()
{
    return getNumFactoryPresets() - 1;
}

struct ABFixture : ::testing::Test
{
    // Declared first so that it is built before the processor and destroyed after it.
    ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    velmor::ABCompare& ab() { return processor.getABCompare(); }
    juce::UndoManager& undo() { return processor.getUndoManager(); }

    // Live settings `live` in `slot`, the other slot holding `other`.
    void arrange(int slot, float live, float other)
    {
        // Expects slot 0 to be active on entry. For slot 0 it fills A with `live`, switches, fills
        // B with `other` and switches back; for slot 1 it fills A with `other`, switches and stays
        // in B with `live`.
        setDistinctiveValues(processor, slot == 0 ? live : other);
        processor.toggleAB();
        setDistinctiveValues(processor, slot == 0 ? other : live);
        if (slot == 0)
            processor.toggleAB();
        // Catches a call made while slot 1 was active, which would end in the opposite slot.
        // ASSERT needs a function returning void and leaves just this helper.
        ASSERT_EQ(ab().getActiveSlot(), slot);
    }

    // Reads the values back from a second processor, so that any rounding the parameters apply is
    // part of the expectation and the processor under test stays as it is.
    std::vector<float> valuesOf(float seed)
    {
        VelmorSynthAudioProcessor scratch;
        setDistinctiveValues(scratch, seed);
        return normalisedValues(scratch);
    }

    // The inactive slot's values, read by switching to it and back.
    std::vector<float> otherSlotValues()
    {
        // Switches through ABCompare itself, not processor.toggleAB(): tests call this between an
        // undo and a redo, so the two switches must not add steps to the history. The second one
        // returns to the slot that was active.
        ab().toggle();
        const auto values = normalisedValues(processor);
        ab().toggle();
        return values;
    }
};
} // namespace

TEST_F(ABFixture, firstToggleKeepsTheSoundAndStoresItAsTheOtherSlot)
{
    setDistinctiveValues(processor, 0.25f);
    const auto live = normalisedValues(processor);
    HostNotifications host(processor);
    // With nothing stored there is nothing to apply, which is why the first switch leaves the
    // sound as it is.
    EXPECT_FALSE(ab().getStoredSnapshot().isValid());

    processor.toggleAB();
    EXPECT_EQ(ab().getActiveSlot(), 1);
    expectSameValues(normalisedValues(processor), live, processor);
    EXPECT_TRUE(ab().getStoredSnapshot().isValid());
    expectSameValues(otherSlotValues(), live, processor);
    EXPECT_EQ(undo().getUndoDescription(), "A/B");
    EXPECT_GE(host.nonParameterChanges, 1);
}

TEST_F(ABFixture, switchingBackAndForthBringsBackEachSlotWithItsReference)
{
    setDistinctiveValues(processor, 0.1f);
    writeRef(processor, {velmor::PresetRef::userPreset, "A sound"});
    const auto a = normalisedValues(processor);
    processor.toggleAB();
    setDistinctiveValues(processor, 0.6f);
    writeRef(processor, {lastProgram(), ""});
    const auto b = normalisedValues(processor);

    processor.toggleAB();
    expectSameValues(normalisedValues(processor), a, processor);
    EXPECT_EQ(presetRef(processor).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(processor).userName, "A sound");
    EXPECT_EQ(ab().getActiveSlot(), 0);

    // Created after the first switch back, so that it counts just the switch to B, whose reference
    // names a factory program.
    HostNotifications host(processor);
    processor.toggleAB();
    expectSameValues(normalisedValues(processor), b, processor);
    EXPECT_EQ(presetRef(processor).program, lastProgram());
    // The test never calls setCurrentProgram; the number reaches the host's view by way of the
    // reference stored with slot B.
    EXPECT_EQ(processor.getCurrentProgram(), lastProgram());
    EXPECT_GE(host.programChanges, 1);
    EXPECT_EQ(ab().getActiveSlot(), 1);
}

// Undoing a switch is another exchange, not a return to an old copy. B held 0.5 and was edited to
// 0.8, so after the undo A is live with 0.1 and B keeps 0.8. The redo exchanges them again and
// brings the 0.8 back.
TEST_F(ABFixture, undoingAToggleSwapsBackWithTheEditsMadeSince)
{
    arrange(0, 0.1f, 0.5f);
    processor.toggleAB(); // to B, which holds 0.5
    setDistinctiveValues(processor, 0.8f);

    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(ab().getActiveSlot(), 0);
    expectSameValues(normalisedValues(processor), valuesOf(0.1f), processor);
    expectSameValues(otherSlotValues(), valuesOf(0.8f), processor);

    ASSERT_TRUE(undo().redo());
    EXPECT_EQ(ab().getActiveSlot(), 1);
    expectSameValues(normalisedValues(processor), valuesOf(0.8f), processor);
}

// Copies from each slot in turn. The undo must give the other slot its 0.7 back without touching
// the live 0.2. Taking back the switch afterwards returns to the starting slot, which for the
// first pass is also the slot arrange needs for the second.
TEST_F(ABFixture, copyOverwritesTheOtherSlotInBothDirectionsAndUndoes)
{
    for (const int slot : {0, 1})
    {
        arrange(slot, 0.2f, 0.7f);
        ab().copyToOther();
        EXPECT_EQ(undo().getUndoDescription(), "A>B") << "slot " << slot;
        EXPECT_EQ(ab().getActiveSlot(), slot);
        expectSameValues(normalisedValues(processor), valuesOf(0.2f), processor);
        expectSameValues(otherSlotValues(), valuesOf(0.2f), processor);

        ASSERT_TRUE(undo().undo());
        expectSameValues(normalisedValues(processor), valuesOf(0.2f), processor);
        processor.toggleAB();
        expectSameValues(normalisedValues(processor), valuesOf(0.7f), processor);
        ASSERT_TRUE(undo().undo()); // the toggle

        // A redo captures the settings as they are when it runs.
        ab().copyToOther();
        ASSERT_TRUE(undo().undo());
        // The copy first stored 0.2; with the live settings now at 0.45, the redo has to store
        // 0.45.
        setDistinctiveValues(processor, 0.45f);
        ASSERT_TRUE(undo().redo());
        expectSameValues(otherSlotValues(), valuesOf(0.45f), processor);
    }
}

TEST_F(ABFixture, appliedSnapshotsAreCheckedValueByValue)
{
    struct Case
    {
        const char* value; // nullptr: no "value" attribute
        float cutoff;
    };
    // Finite values are clamped, so 5 becomes the lower limit of 20. Values that are not finite
    // become the default, and so does 1e39, which overflows a float. A missing value counts as the
    // default too, not as zero.
    const Case cases[] = {{"1234", 1234.0f}, {"5", 20.0f},      {"nan", 8000.0f},  {"inf", 8000.0f},
                          {"-inf", 8000.0f}, {"1e39", 8000.0f}, {nullptr, 8000.0f}};
    processor.setCurrentProgram(lastProgram());
    for (const auto& c : cases)
    {
        // None of the cases expects 300, so a snapshot that was not applied cannot pass for one
        // that was.
        setParameter(processor, "cutoff", 300.0f);
        juce::ValueTree snapshot("PARAMS");
        velmor::writePresetRef({500, ""}, snapshot, nullptr);
        juce::ValueTree cutoff("PARAM");
        cutoff.setProperty("id", "cutoff", nullptr);
        if (c.value != nullptr)
            cutoff.setProperty("value", c.value, nullptr);
        snapshot.appendChild(cutoff, nullptr);
        // An id that no parameter has must be passed over without disturbing the others.
        juce::ValueTree unknown("PARAM");
        unknown.setProperty("id", "no_such_param", nullptr).setProperty("value", 3, nullptr);
        snapshot.appendChild(unknown, nullptr);

        ab().applySnapshot(snapshot);
        EXPECT_NEAR(plainValue(processor, "cutoff"), c.cutoff, 0.5f) << (c.value ? c.value : "none");
        EXPECT_TRUE(allValuesFinite(processor));
        // 500 names no program: the reference carries it, the host's program does not.
        EXPECT_EQ(presetRef(processor).program, 500);
        EXPECT_EQ(processor.getCurrentProgram(), lastProgram());
    }
    const auto before = saveState(processor);
    // An invalid tree must change nothing at all, which comparing the complete saved state shows.
    ab().applySnapshot({});
    EXPECT_EQ(saveState(processor), before);
}

// The message loop is not run here, so the capture has to take the values from the parameters
// instead of waiting for the timer to update the tree. The preset reference is captured along with
// them.
TEST_F(ABFixture, captureHoldsWhatIsHeardEvenBeforeTheTreeCaughtUp)
{
    setParameter(processor, "cutoff", 321.0f);
    setParameter(processor, "filter_type", 2.0f);
    const auto snapshot = ab().capture();
    EXPECT_NEAR(static_cast<float>(snapshot.getChildWithProperty("id", "cutoff").getProperty("value")),
                321.0f, 0.5f);
    EXPECT_EQ(static_cast<float>(snapshot.getChildWithProperty("id", "filter_type").getProperty("value")),
              2.0f);
    EXPECT_EQ(snapshot.getProperty("presetProgram"), juce::var(0));
    EXPECT_FALSE(snapshot.getChildWithName("ABExtra").isValid());
}

TEST_F(ABFixture, restoredInactiveSlotIsUsedOnlyWhenItIsAParameterTree)
{
    struct Case
    {
        const char* inactive;
        float cutoff; // after switching to the other slot
        int refProgram;
    };
    // A PARAMS child is enough for the slot to be used: without a reference it names no preset,
    // and the stray X is ignored. With another tag, an empty element or no element, the other slot
    // starts as a copy of the live settings, hence 333 and the user preset reference.
    const Case cases[] = {
        {R"(<ABInactive><PARAMS><PARAM id="cutoff" value="700"/></PARAMS></ABInactive>)", 700.0f,
         velmor::PresetRef::none},
        {R"(<ABInactive><PARAMS presetProgram="0"><PARAM id="cutoff" value="900"/></PARAMS><X/></ABInactive>)",
         900.0f, 0},
        {R"(<ABInactive><Other><PARAM id="cutoff" value="700"/></Other></ABInactive>)", 333.0f,
         velmor::PresetRef::userPreset},
        {R"(<ABInactive/>)", 333.0f, velmor::PresetRef::userPreset},
        {"", 333.0f, velmor::PresetRef::userPreset},
    };
    for (const auto& c : cases)
    {
        restoreState(processor, blockFromXmlText(juce::String(R"(<VelmorState currentProgram="0" abSlot="1">
            <PARAMS presetUser="Mine" presetProgram="-1"><PARAM id="cutoff" value="333"/></PARAMS>)") +
                                                 c.inactive + "</VelmorState>"));
        EXPECT_EQ(ab().getActiveSlot(), 1);
        processor.toggleAB();
        EXPECT_EQ(ab().getActiveSlot(), 0);
        EXPECT_NEAR(plainValue(processor, "cutoff"), c.cutoff, 0.5f) << c.inactive;
        EXPECT_EQ(presetRef(processor).program, c.refProgram) << c.inactive;
        // The program stays at 0 because no reference in the table names a different factory
        // program.
        EXPECT_EQ(processor.getCurrentProgram(), 0);
    }
}

TEST_F(ABFixture, extraStateAndExcludedIdsTravelWithSnapshots)
{
    // Works on the processor's parameters through its state guard but keeps its own slots and
    // callbacks. "volume" is excluded, so switching must leave it alone.
    velmor::ABCompare compare(processor.getStateGuard(), {"volume"});
    juce::ValueTree received;
    int consumed = 0;
    compare.extraStateProvider = [] { return juce::ValueTree("Extra").setProperty("x", 7, nullptr); };
    compare.extraStateConsumer = [&](const juce::ValueTree& t)
    {
        received = t;
        ++consumed;
    };
    int changes = 0;
    compare.onChange = [&] { ++changes; };

    setParameter(processor, "volume", -20.0f);
    setParameter(processor, "cutoff", 400.0f);
    compare.toggle(); // nothing stored yet: nothing applied, nothing consumed
    EXPECT_EQ(consumed, 0);
    // Slot A was stored with volume -20 and cutoff 400. Switching back from -3 and 900 has to
    // restore the 400 but keep the -3.
    setParameter(processor, "volume", -3.0f);
    setParameter(processor, "cutoff", 900.0f);
    compare.toggle();
    EXPECT_NEAR(plainValue(processor, "cutoff"), 400.0f, 0.5f);
    EXPECT_NEAR(plainValue(processor, "volume"), -3.0f, 1e-3f);
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(received.getType().toString(), "Extra");
    EXPECT_EQ(received.getProperty("x"), juce::var(7));
    // Both switches count, even the first one that applied nothing, since the active slot changed
    // each time. The copy below counts as well, although the live sound stays the same.
    EXPECT_EQ(changes, 2);

    compare.copyToOther();
    EXPECT_EQ(changes, 3);
}
