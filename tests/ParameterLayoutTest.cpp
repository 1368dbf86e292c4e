/*
 * Constructs a processor and checks that it exposes exactly velmor::param::count parameters.
 */
#include "plugin/ParameterLayout.h"
#include "ProcessorFixture.h"
#include "plugin/SnappedChoice.h"

#include <gtest/gtest.h>

TEST(ParameterLayout, builds)
{
    VelmorSynthAudioProcessor p;
    EXPECT_EQ(p.getParameters().size(), velmor::param::count);
}
