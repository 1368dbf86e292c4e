/*
 * Checks a choice parameter that turns any normalised float into a whole index, first on its own
 * and then inside the processor. The index is the normalised value times the number of choices
 * less one, clamped to the list and rounded with halves to even; text lookup and the raw value
 * read by the engine must agree with it.
 */
#include "plugin/SnappedChoice.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <limits>

using testing_support::plainValue;

namespace
{
velmor::SnappedChoice makeChoice(int numChoices, int defaultIndex)
{
    juce::StringArray texts;
    for (int i = 0; i < numChoices; ++i)
        texts.add("c" + juce::String(i));
    // Returned unnamed because JUCE parameters cannot be copied; storing it in a local variable
    // first would not compile.
    return velmor::SnappedChoice({"choice", 1}, "Choice", texts, defaultIndex);
}
} // namespace

TEST(SnappedChoice, normalisedValuesSnapToWholeIndicesHalvesToEven)
{
    struct Case
    {
        int numChoices;
        float normalised;
        int index;
    };
    const Case cases[] = {
        {4, 0.5f, 2},   // 1.5 -> 2
        {4, 0.49f, 1},  // 1.47 -> 1
        {5, 0.375f, 2}, // 1.5 -> 2
        {5, 0.625f, 2}, // 2.5 -> 2 (halves to even)
        {5, 0.875f, 4}, // 3.5 -> 4
        {4, 1.0f, 3},   {4, 0.0f, 0}, {4, -3.0f, 0},
        {4, 7.0f, 3},   {1, 0.9f, 0}, // one choice: range 0..1 but the index stays 0
    };
    for (const auto& c : cases)
    {
        auto choice = makeChoice(c.numChoices, 0);
        choice.setValue(c.normalised);
        EXPECT_EQ(choice.getIndex(), c.index) << c.numChoices << " choices at " << c.normalised;
        // getText() converts the value it is given, not the stored one, so its rounding and
        // clamping are checked separately from setValue().
        EXPECT_EQ(choice.getText(c.normalised, 100), "c" + juce::String(c.index));
    }
}

TEST(SnappedChoice, nonFiniteInputFallsBackToTheDefault)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()})
    {
        auto choice = makeChoice(5, 3);
        // Moves the choice off its default first; otherwise a setValue() that simply ignored the
        // bad input would pass.
        choice.setValue(0.0f);
        choice.setValue(bad);
        EXPECT_EQ(choice.getIndex(), 3) << bad;
        EXPECT_EQ(choice.getText(bad, 100), "c3");
        EXPECT_TRUE(std::isfinite(choice.getValue()));
    }
}

TEST(SnappedChoice, textLookupAndReporting)
{
    auto choice = makeChoice(4, 2);
    // Index 2 of four choices lies two steps along a range of three.
    EXPECT_FLOAT_EQ(choice.getDefaultValue(), 2.0f / 3.0f);
    EXPECT_EQ(choice.getNumSteps(), 4);
    EXPECT_TRUE(choice.isDiscrete());
    EXPECT_FLOAT_EQ(choice.getValueForText("c3"), 1.0f);
    EXPECT_FLOAT_EQ(choice.getValueForText("C3"), 0.0f); // case-sensitive: unknown text is the first choice
    EXPECT_FLOAT_EQ(choice.getValueForText("nothing"), 0.0f);
    EXPECT_EQ(choice.getAllValueStrings().size(), 4);
}

TEST(SnappedChoice, rawValueSeenByTheEngineIsAlwaysTheExactIndex)
{
    // Whatever normalised value a host sends, the parameter state publishes the
    // same whole index the parameter holds.
    VelmorSynthAudioProcessor processor;
    auto* lfo = processor.getParameterState().getParameter("lfo_wave");
    for (const float v : {0.625f, 0.49f, 0.125f, 0.375f, 0.999f, 0.0001f})
    {
        lfo->setValueNotifyingHost(v);
        const float raw = plainValue(processor, "lfo_wave");
        // The cast below would cut 1.9 down to 1 unnoticed, so the raw value must first prove
        // whole.
        EXPECT_EQ(raw, std::floor(raw));
        EXPECT_EQ(static_cast<int>(raw), dynamic_cast<velmor::SnappedChoice*>(lfo)->getIndex()) << v;
    }
    auto* osc = processor.getParameterState().getParameter("osc1_wave");
    // The expected results depend on the lengths of the lists: 0.49 gives 1 for three or four
    // choices (0.98, 1.47), and 0.5 below gives 2 for four to six (1.5, 2, 2.5).
    osc->setValueNotifyingHost(0.49f);
    EXPECT_EQ(plainValue(processor, "osc1_wave"), 1.0f);
    auto* filter = processor.getParameterState().getParameter("filter_type");
    filter->setValueNotifyingHost(0.5f);
    EXPECT_EQ(plainValue(processor, "filter_type"), 2.0f);
}
