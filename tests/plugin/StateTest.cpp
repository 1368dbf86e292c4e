/*
 * Saves the plug-in's state and restores it, to pin down the byte layout of a saved block and what
 * complete, old, damaged and foreign blocks turn into. Blocks come from saveState on a live
 * processor, from blockFromXmlText for hand-written XML, or from rawBlock where the length or the
 * text has to be wrong. After a restore the tests read back parameter values, preset reference,
 * program number, A/B slot and undo history. Settings are moved away from the expected result
 * beforehand, so that a restore which did nothing would show.
 */
#include "StateTestSupport.h"

#include <cstring>
#include <limits>
#include <optional>
#include <set>

using namespace testing_support;

namespace
{
// Programs count from 0, so the highest valid number is one less than the preset count; deriving
// it keeps the tests valid when presets are added.
int lastProgram()
{
    return getNumFactoryPresets() - 1;
}

// A block in the host's layout around any text, well-formed or not.
juce::MemoryBlock rawBlock(const juce::String& text, std::optional<int> declaredLength = std::nullopt)
{
    juce::MemoryOutputStream out;
    // writeInt stores the low byte first, so this number lands in the block as 56 43 32 21, the
    // four bytes the layout test compares with.
    out.writeInt(0x21324356);
    const auto utf8 = text.toStdString();
    // Without an explicit length the header tells the truth, counted in UTF-8 bytes rather than
    // characters. A given value is written as it is, even 0 or -1, while the whole text still
    // follows.
    out.writeInt(declaredLength.value_or(static_cast<int>(utf8.size())));
    out.write(utf8.data(), utf8.size());
    // The closing zero is not part of the declared length, so a well-formed block is 4 + 4 +
    // length + 1 bytes long.
    out.writeByte(0);
    return out.getMemoryBlock();
}

float cutoffOf(VelmorSynthAudioProcessor& p)
{
    return plainValue(p, "cutoff");
}

struct State : ::testing::Test
{
    // Has to stay ahead of the processor: members are built in the order they are declared and
    // destroyed in reverse, so this one is in place for the whole life of the processor,
    // constructor and destructor included.
    ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
};
} // namespace

TEST_F(State, blockHasTheFrameworkLayoutAroundTheDocument)
{
    writeRef(processor, {velmor::PresetRef::userPreset, "Mine"});
    const auto block = saveState(processor);
    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    // Guards the reads below: nine bytes are the header and the closing zero alone, and with a
    // smaller block the unsigned subtraction of 9 would wrap around.
    ASSERT_GT(block.getSize(), 9u);

    const unsigned char magic[] = {0x56, 0x43, 0x32, 0x21}; // "VC2!"
    EXPECT_EQ(std::memcmp(bytes, magic, 4), 0);
    // Puts the length together from its low byte up, whatever the byte order of the machine: bytes
    // 2C 01 00 00 would give 0x2C + 0x01 * 256 = 300.
    const auto length = static_cast<size_t>(bytes[4]) | static_cast<size_t>(bytes[5]) << 8 |
                        static_cast<size_t>(bytes[6]) << 16 | static_cast<size_t>(bytes[7]) << 24;
    EXPECT_EQ(length, block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const auto text =
        juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), static_cast<int>(length));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(text.contains("<VelmorState currentProgram=\"0\" abSlot=\"0\"><PARAMS presetUser=\"Mine\" "
                              "presetProgram=\"-1\"><PARAM id=\"a_attack\" value="))
        << text;
    // The inactive slot is empty because A/B has not been switched yet on this processor.
    EXPECT_TRUE(text.endsWith("</PARAMS><ABInactive/></VelmorState>")) << text;
    EXPECT_FALSE(text.containsChar('\n'));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    const auto* params = xml->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);
    std::set<juce::String> ids;
    for (const auto* param : params->getChildIterator())
    {
        EXPECT_EQ(param->getTagName(), "PARAM");
        EXPECT_TRUE(param->hasAttribute("value"));
        ids.insert(param->getStringAttribute("id"));
    }
    const std::set<juce::String> layoutIds(velmor::param::ids.begin(), velmor::param::ids.end());
    EXPECT_EQ(ids, layoutIds);
    // The set drops duplicates, so a parameter written twice would pass the comparison of ids; the
    // number of children catches it.
    EXPECT_EQ(params->getNumChildElements(), velmor::param::count);
}

// The message loop does not run between the change and the save, so no timer can have carried the
// value to the tree; saving has to fetch it itself. The tolerance allows for rounding on the way
// through the normalised range.
TEST_F(State, savedValuesAreCurrentEvenBeforeTheTreeCaughtUp)
{
    setParameter(processor, "cutoff", 321.0f);
    const auto xml = stateXml(processor);
    ASSERT_NE(xml, nullptr);
    const auto* cutoff = xml->getChildByName("PARAMS")->getChildByAttribute("id", "cutoff");
    ASSERT_NE(cutoff, nullptr);
    EXPECT_NEAR(cutoff->getDoubleAttribute("value"), 321.0, 0.5);
}

TEST_F(State, roundTripRestoresEverythingAndSavesTheSameBytes)
{
    setDistinctiveValues(processor, 0.2f);
    writeRef(processor, {velmor::PresetRef::userPreset, "Slot A"});
    const auto slotA = normalisedValues(processor);
    // The first switch stores the live settings as slot A and goes on in slot B with the same
    // sound, so the values and the reference set next belong to B alone.
    processor.toggleAB();
    setDistinctiveValues(processor, 0.7f);
    writeRef(processor, {lastProgram(), ""});
    const auto slotB = normalisedValues(processor);
    const auto block = saveState(processor);

    VelmorSynthAudioProcessor restored;
    restored.getUndoManager().beginNewTransaction("edit");
    setParameter(restored, "cutoff", 99.0f);
    // Called for its side effect, not its result: it flushes the new cutoff to the tree through
    // the undo manager. Without that step the history could still be empty, and finding it empty
    // after the restore would prove nothing.
    restored.getParameterState().copyState();
    ASSERT_TRUE(restored.getUndoManager().canUndo());

    restoreState(restored, block);
    expectSameValues(normalisedValues(restored), slotB, restored);
    EXPECT_EQ(presetRef(restored).program, lastProgram());
    EXPECT_EQ(restored.getCurrentProgram(), lastProgram());
    EXPECT_EQ(restored.getABCompare().getActiveSlot(), 1);
    EXPECT_FALSE(restored.getUndoManager().canUndo());
    // Has to come before the switch below, which changes the active slot and with it the saved
    // bytes.
    EXPECT_EQ(saveState(restored), block);

    restored.toggleAB();
    expectSameValues(normalisedValues(restored), slotA, restored);
    EXPECT_EQ(presetRef(restored).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(restored).userName, "Slot A");
    EXPECT_EQ(restored.getABCompare().getActiveSlot(), 0);
}

// Runs each block against a fresh processor holding recognisable settings: cutoff 432 and a user
// preset called "Before". A result of 432 or "Before" therefore means the block left that part
// alone, while 8000 is the cutoff's default.
TEST_F(State, olderAndDamagedBlocksRestoreWithDefinedProgramAndSlots)
{
    struct Case
    {
        const char* xml;
        int currentProgram; // -1: the last program
        // User presets need a marker of their own here: their real number in a saved block is -1,
        // which this table already uses for the last program.
        int refProgram;     // -1: the last program, -9: a user preset
        const char* refName;
        int slot;
        float cutoff; // NaN: untouched
    };
    constexpr float untouched = std::numeric_limits<float>::quiet_NaN();
    // Program numbers are pulled into range (500 gives the last one, -3 gives 0) and so is abSlot
    // (7 gives 1, -4 gives 0), but a presetProgram of 500 is kept as read. A missing reference
    // follows the program number. For the cutoff, 9e9 is finite and is clamped to 20000, whereas
    // 1e39 is too large for a float, becomes infinite and is replaced by the default, as nan and
    // -inf are. The root tag matches in any letter case.
    const Case cases[] = {
        // Saved before the preset reference and A/B existed.
        {R"(<VelmorState currentProgram="0"><PARAMS><PARAM id="cutoff" value="1000"/></PARAMS></VelmorState>)",
         0, 0, "", 0, 1000.0f},
        {R"(<VelmorState currentProgram="500"><PARAMS/></VelmorState>)", -1, -1, "", 0, 8000.0f},
        {R"(<VelmorState currentProgram="-3"><PARAMS/></VelmorState>)", 0, 0, "", 0, 8000.0f},
        {R"(<VelmorState><PARAMS/></VelmorState>)", 0, 0, "", 0, 8000.0f},
        {R"(<velmorSTATE currentProgram="999" abSlot="7"><PARAMS presetUser="Mine" presetProgram="-1"/></velmorSTATE>)",
         -1, -9, "Mine", 1, 8000.0f},
        {R"(<VelmorState currentProgram="0" abSlot="-4"><PARAMS presetUser="" presetProgram="500"/></VelmorState>)",
         0, 500, "", 0, 8000.0f},
        // Without PARAMS the values stay; program and A/B data are still read.
        {R"(<VelmorState currentProgram="999" abSlot="1"/>)", -1, -9, "Before", 1, untouched},
        {R"(<VelmorState currentProgram="0"><PARAMS><PARAM id="cutoff" value="nan"/></PARAMS></VelmorState>)",
         0, 0, "", 0, 8000.0f},
        {R"(<VelmorState currentProgram="0"><PARAMS><PARAM id="cutoff" value="-inf"/></PARAMS></VelmorState>)",
         0, 0, "", 0, 8000.0f},
        {R"(<VelmorState currentProgram="0"><PARAMS><PARAM id="cutoff" value="1e39"/></PARAMS></VelmorState>)",
         0, 0, "", 0, 8000.0f},
        {R"(<VelmorState currentProgram="0"><PARAMS><PARAM id="cutoff" value="9e9"/></PARAMS></VelmorState>)",
         0, 0, "", 0, 20000.0f},
    };
    for (const auto& c : cases)
    {
        VelmorSynthAudioProcessor p;
        setParameter(p, "cutoff", 432.0f);
        writeRef(p, {velmor::PresetRef::userPreset, "Before"});
        const auto liveBefore = normalisedValues(p);

        restoreState(p, blockFromXmlText(c.xml));
        const int expectedProgram = c.currentProgram == -1 ? lastProgram() : c.currentProgram;
        const int expectedRef = c.refProgram == -1   ? lastProgram()
                                : c.refProgram == -9 ? velmor::PresetRef::userPreset
                                                     : c.refProgram;
        EXPECT_EQ(p.getCurrentProgram(), expectedProgram) << c.xml;
        EXPECT_EQ(presetRef(p).program, expectedRef) << c.xml;
        EXPECT_EQ(presetRef(p).userName, c.refName) << c.xml;
        EXPECT_EQ(p.getABCompare().getActiveSlot(), c.slot) << c.xml;
        // NaN compares unequal even to itself, so the marker has to be recognised with isnan.
        EXPECT_NEAR(cutoffOf(p), std::isnan(c.cutoff) ? 432.0f : c.cutoff, 0.5f) << c.xml;
        EXPECT_TRUE(allValuesFinite(p)) << c.xml;

        // No A/B data: the other slot starts equal to the restored settings.
        const auto restored = normalisedValues(p);
        p.toggleAB();
        expectSameValues(normalisedValues(p), restored, p);
        EXPECT_EQ(presetRef(p).program, expectedRef) << c.xml;
        // The check above covers the cutoff alone; here every parameter has to be as it was before
        // the restore.
        if (std::isnan(c.cutoff))
            expectSameValues(restored, liveBefore, p);
    }
}

TEST_F(State, nonFiniteValuesOfTheInactiveSlotComeBackAsDefaults)
{
    restoreState(processor,
                 blockFromXmlText(R"(<VelmorState currentProgram="0" abSlot="1"><PARAMS/><ABInactive><PARAMS
                   presetUser="" presetProgram="0"><PARAM id="cutoff" value="inf"/><PARAM id="resonance"
                   value="nan"/><PARAM id="glide" value="150"/></PARAMS></ABInactive></VelmorState>)"));
    // Moves the live slot away from the defaults, so that the 8000 and 10 found after the switch
    // can only come from the repaired inactive slot. The finite glide value next to them has to
    // survive unchanged.
    setParameter(processor, "cutoff", 500.0f);
    setParameter(processor, "resonance", 50.0f);
    processor.toggleAB();
    EXPECT_NEAR(cutoffOf(processor), 8000.0f, 0.5f);
    EXPECT_NEAR(plainValue(processor, "resonance"), 10.0f, 1e-3f);
    EXPECT_NEAR(plainValue(processor, "glide"), 150.0f, 0.01f);
    EXPECT_TRUE(allValuesFinite(processor));
    const auto text = stateXml(processor)->toString();
    // The second pattern has no opening quote, so that it matches both "inf" and "-inf".
    EXPECT_FALSE(text.containsIgnoreCase("\"nan\"") || text.containsIgnoreCase("inf\"")) << text;
}

TEST_F(State, blocksThatAreNotOursLeaveThePluginUntouched)
{
    setDistinctiveValues(processor, 0.4f);
    writeRef(processor, {velmor::PresetRef::userPreset, "Mine"});
    processor.toggleAB();
    const auto before = saveState(processor);
    processor.getUndoManager().beginNewTransaction("edit");
    setParameter(processor, "cutoff", 123.0f);
    // Taken after the cutoff edit, so it differs from `before`. The damaged copies made from
    // `before` would thus change the saved bytes if one of them were accepted.
    const auto reference = saveState(processor);
    // A successful restore clears the undo history, so a history that survives shows that the
    // block was turned down before anything was touched. That needs something in the history to
    // begin with.
    ASSERT_TRUE(processor.getUndoManager().canUndo());

    auto wrongMagic = before;
    static_cast<char*>(wrongMagic.getData())[0] ^= 0x01;
    auto truncated = before;
    truncated.setSize(before.getSize() / 2);
    // The text with currentProgram 3 is 33 bytes long. Declared as 10 it ends at "<VelmorSta", and
    // 0 or -1 leaves nothing to parse. The truncated copy keeps its correct first bytes but
    // declares more text than it holds. The last two parse as XML yet have a foreign root tag, one
    // of them merely beginning with the right name.
    const juce::MemoryBlock cases[] = {
        {},
        juce::MemoryBlock(8, true),
        wrongMagic,
        truncated,
        rawBlock("<VelmorState currentProgram=\"3\"/>", 0),
        rawBlock("<VelmorState currentProgram=\"3\"/>", -1),
        rawBlock("<VelmorState currentProgram=\"3\"/>", 10),
        rawBlock("<VelmorState currentProgram=\"3\"/"),
        rawBlock("not xml"),
        rawBlock("<Other currentProgram=\"3\"><PARAMS/></Other>"),
        rawBlock("<VelmorStateX currentProgram=\"3\"><PARAMS/></VelmorStateX>"),
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        restoreState(processor, cases[i]);
        EXPECT_EQ(saveState(processor), reference) << "case " << i;
        EXPECT_TRUE(processor.getUndoManager().canUndo()) << "case " << i;
    }
    // With a null pointer the size has to be looked at before any byte is read, and a negative one
    // must not pass as a large unsigned number.
    processor.setStateInformation(nullptr, 0);
    processor.setStateInformation(nullptr, -5);
    EXPECT_EQ(saveState(processor), reference);
}

// Covers two kinds of gap: resonance is listed without a value, and vel_amp is not listed at all.
// Both have to end at their defaults, 10 and 70, in the live values and in whatever is saved from
// them.
TEST_F(State, gapsInAnOlderBlockAreFilledWithDefaults)
{
    restoreState(processor, blockFromXmlText(R"(<VelmorState><PARAMS><PARAM id="cutoff" value="1000"/>
                                                   <PARAM id="resonance"/></PARAMS></VelmorState>)"));
    const auto xml = stateXml(processor);
    for (const auto* param : xml->getChildByName("PARAMS")->getChildIterator())
        EXPECT_TRUE(param->hasAttribute("value")) << param->getStringAttribute("id");

    // A user preset saved now must load the defaults back, not zeros.
    ASSERT_TRUE(processor.getUserPresets().savePreset("From old song"));
    // Moves both parameters off their defaults, so that loading the preset has to bring them back.
    setParameter(processor, "resonance", 70.0f);
    setParameter(processor, "vel_amp", 5.0f);
    ASSERT_TRUE(processor.loadUserPreset("From old song"));
    EXPECT_NEAR(plainValue(processor, "resonance"), 10.0f, 1e-3f);
    EXPECT_NEAR(plainValue(processor, "vel_amp"), 70.0f, 1e-3f);
    EXPECT_NEAR(plainValue(processor, "cutoff"), 1000.0f, 0.5f);
}
