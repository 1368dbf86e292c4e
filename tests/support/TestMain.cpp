#include "ChildMode.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor, its parameter state and its async updates expect a message
// manager; the test thread plays the message thread.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    if (const auto childResult = testing_support::runChildMode(argc, argv))
        return *childResult;
    return RUN_ALL_TESTS();
}
