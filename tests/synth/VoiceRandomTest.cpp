// The voice's inline generator follows the framework's sequence, one value at
// a time and in blocks of any length.
#include "synth/VoiceRandom.h"

#include <gtest/gtest.h>

TEST(VoiceRandom, repeatsTheFrameworkSequenceSingleAndInBlocks)
{
    juce::Random reference(1234);
    synth::VoiceRandom single, blocks;
    single.setSeed(1234);
    blocks.setSeed(1234);
    for (const int n : {1, 3, 4, 7, 16, 5, 0, 9})
    {
        float filled[16];
        blocks.fill(filled, n);
        for (int i = 0; i < n; ++i)
        {
            const float expected = reference.nextFloat();
            ASSERT_EQ(single.nextFloat(), expected);
            ASSERT_EQ(filled[i], expected) << "block of " << n << ", value " << i;
        }
    }
    // Both leave the generator where the framework's is.
    const juce::int64 next = juce::Random(reference).nextInt();
    EXPECT_EQ(blocks.nextInt(), next);
    EXPECT_EQ(single.nextDouble(), reference.nextDouble());
}
