/*
 * Checks how the snapshot tool's command line is read. Each test writes the arguments as one
 * string, splits it with argsOf and passes the tokens to parseSnapshotOptions, which returns
 * either the options or nothing and an error text. Accepted and rejected values lie on both sides
 * of each limit, so moving a limit means changing both tests.
 */
#include "../../tools/snapshot/SnapshotOptions.h"

#include <gtest/gtest.h>

namespace
{
// Splits at spaces and knows no quotes, so a value with a space in it cannot be written this way.
juce::StringArray argsOf(const char* line)
{
    return juce::StringArray::fromTokens(line, " ", "");
}

TEST(SnapshotOptions, ParsesEveryOption)
{
    juce::String error;
    const auto o = parseSnapshotOptions(argsOf("--program Init --out a.png --scale 0.8 --display-scale 2 "
                                               "--notes 48,52,55,60 --ticks 9"),
                                        error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->program, "Init");
    EXPECT_EQ(o->outPath, "a.png");
    EXPECT_DOUBLE_EQ(*o->scale, 0.8);
    EXPECT_DOUBLE_EQ(o->displayScale, 2.0);
    EXPECT_EQ(o->notes, (std::vector<int>{48, 52, 55, 60}));
    EXPECT_EQ(o->ticks, 9);

    // A switch that was not given stays off.
    EXPECT_FALSE(o->updateNotice);

    // A repeated --map adds to the list, and the mappings keep the order of the command line.
    const auto learning = parseSnapshotOptions(
        argsOf("--out m.png --map cutoff:74 --map arp_on:0 --control-menu cutoff --learn resonance"), error);
    ASSERT_TRUE(learning.has_value()) << error;
    EXPECT_EQ(learning->mappings, (std::vector<std::pair<juce::String, int>>{{"cutoff", 74}, {"arp_on", 0}}));
    EXPECT_EQ(learning->controlMenu, "cutoff");
    EXPECT_EQ(learning->learn, "resonance");

    const auto sized = parseSnapshotOptions(argsOf("--out b.png --update-notice --size 1069x676"), error);
    ASSERT_TRUE(sized.has_value()) << error;
    EXPECT_EQ(*sized->size, juce::Point<int>(1069, 676));
    EXPECT_TRUE(sized->updateNotice);
    // Help is accepted without --out, which other command lines need: the first rejected line
    // below has only --program.
    EXPECT_TRUE(parseSnapshotOptions(argsOf("--help"), error)->help);
    // The ends of the editor's range are allowed.
    for (const auto* line : {"--out a.png --scale 0.5", "--out a.png --scale 1.3",
                             "--out a.png --size 740x468", "--out a.png --size 1924x1217"})
        EXPECT_TRUE(parseSnapshotOptions(argsOf(line), error).has_value()) << line << ": " << error;
    // Only the message matters here; it has to name the allowed range.
    parseSnapshotOptions(argsOf("--out a.png --scale 1.5"), error);
    EXPECT_TRUE(error.contains("0.5 to 1.3")) << error;
}

TEST(SnapshotOptions, RejectsWhatItCannotUse)
{
    // The limits on scale and size describe the same range: 740 / 0.5 and 1924 / 1.3 are both
    // 1480. Several lines miss a limit by one step, such as 739 or 1218, and 1000x400 fails by its
    // height alone.
    for (const auto* line :
         {"--program 3", "--out a.png --scale 0.8 --size 10x10", "--out a.png --size 10",
          "--out a.png --notes 48,x", "--out a.png --notes 128", "--out a.png --scale -1",
          "--out a.png --ticks", "--out a.png --colour red",
          // beyond the editor's own sizes
          "--out a.png --scale 1.31", "--out a.png --scale 2", "--out a.png --scale 0.49",
          "--out a.png --size 1925x1217", "--out a.png --size 739x468", "--out a.png --size 1924x1218",
          "--out a.png --size 1000x400",
          // controllers beyond 119, or no controller at all
          "--out a.png --map cutoff:120", "--out a.png --map cutoff", "--out a.png --map :7",
          "--out a.png --map cutoff:-1", "--out a.png --menu --control-menu cutoff"})
    {
        // New for each line, so that an old message cannot pass for the error of this one.
        juce::String error;
        EXPECT_FALSE(parseSnapshotOptions(argsOf(line), error).has_value()) << line;
        EXPECT_TRUE(error.isNotEmpty()) << line;
    }
}

TEST(SnapshotOptions, HelpListsEveryOption)
{
    // This list is kept by hand: a new option is checked only once it is added here.
    for (const auto* option :
         {"--program", "--out", "--scale", "--size", "--display-scale", "--notes", "--ticks", "--released",
          "--user-preset", "--update-notice", "--control-menu", "--learn", "--map", "--help"})
        EXPECT_TRUE(snapshotUsage().contains(option)) << option;
}
} // namespace
