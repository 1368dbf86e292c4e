#include "StateTestSupport.h"

using namespace testing_support;

// A host may send any normalised value; an on/off switch keeps only on or off.
TEST(ExactRestore, onOffParameterHoldsExactlyZeroOrOne)
{
    VelmorSynthAudioProcessor processor;
    auto& arp = parameter(processor, "arp_on");
    const std::pair<float, float> cases[] = {{0.2348f, 0.0f}, {0.5f, 1.0f},  {0.7f, 1.0f},
                                             {1.0f, 1.0f},    {-3.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& [sent, held] : cases)
    {
        arp.setValueNotifyingHost(1.0f - held);
        arp.setValueNotifyingHost(sent);
        EXPECT_EQ(arp.getValue(), held) << sent;
        EXPECT_EQ(plainValue(processor, "arp_on"), held) << sent;
    }
}

// Hosts read parameters back after a restore. Every one must read exactly
// what it read when the state was saved, even when its value since then only
// differs below what the parameter state's raw value shows.
TEST(ExactRestore, everyParameterReadsBackWhatWasSaved)
{
    const ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    setDistinctiveValues(processor, 0.37f);
    parameter(processor, "arp_on").setValueNotifyingHost(0.0f);
    const auto saved = saveState(processor);
    const auto expected = normalisedValues(processor);

    // Off in the raw value, but not what the host reads.
    parameter(processor, "arp_on").setValueNotifyingHost(0.2348f);
    for (auto* param : rangedParameters(processor))
        if (param->getParameterID() != "arp_on" && param->getNumSteps() > 100)
            param->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, param->getValue() + 1.0e-3f));
    restoreState(processor, saved);

    const auto actual = normalisedValues(processor);
    const auto params = rangedParameters(processor);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << params[i]->getParameterID();
}
