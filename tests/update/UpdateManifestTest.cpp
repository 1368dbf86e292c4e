/*
 * Checks how UpdateChecker reads version texts and manifest JSON, and how manifest_text turns
 * loosely typed JSON values into ints. The manifest tests build their JSON as text with small
 * helpers, pass it to parseManifest with product "synth" and current version "1.0.0", and judge
 * the returned fields. Refusal shows as hasUpdate being false with the other fields empty. The
 * tests share no state, so they can run in any order.
 */
#include "update/ManifestText.h"
#include "update/UpdateChecker.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// newerThanCurrent is relative to the "1.0.0" written in the loop below; changing that text means
// revisiting every row.
struct VersionCase
{
    const char* text;
    std::array<int, 3> parsed;
    bool newerThanCurrent;
};

TEST(UpdateVersion, VersionTextsReadAsThreeNumbersAndCompareAsNumbers)
{
    // A part is read up to its first unusable character, a missing part counts as 0 and a fourth
    // is dropped. So "1.0.1-beta" gives 1, 0, 1 and is newer than 1.0.0, while "v2.0.0" starts
    // with a letter and gives 0. In "1..2" the empty middle part keeps its place, so the 2 stays
    // third.
    const VersionCase cases[] = {
        {"1.0", {1, 0, 0}, false},
        {"1.0.0", {1, 0, 0}, false},
        {"1.0.0.9", {1, 0, 0}, false},
        {"2", {2, 0, 0}, true},
        {"1.0.1-beta", {1, 0, 1}, true},
        {"v2.0.0", {0, 0, 0}, false},
        {"", {0, 0, 0}, false},
        {"1..2", {1, 0, 2}, true},
        {" +1.-1.7", {1, -1, 7}, false},
        {"0.9", {0, 9, 0}, false},
        {"99999999999999999999.0.0", {INT_MAX, 0, 0}, true},
        {"1.-99999999999999999999.0", {1, INT_MIN, 0}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(UpdateChecker::parseVersion(c.text), c.parsed) << c.text;
        EXPECT_EQ(UpdateChecker::isNewer(c.text, "1.0.0"), c.newerThanCurrent) << c.text;
    }
    // Compared as text, "1.10.0" would sort before "1.9.0"; as numbers, 10 beats 9.
    EXPECT_TRUE(UpdateChecker::isNewer("1.10.0", "1.9.0"));
    EXPECT_FALSE(UpdateChecker::isNewer("1.9.0", "1.10.0"));
}

// The text in before is spliced in at the root, ahead of "synth", so it must bring its own
// trailing comma, as in "\"schema\": 2, ".
juce::String offering(const juce::String& entry, const juce::String& before = {})
{
    return "{" + before + "\"synth\": {\"free\": {" + entry + "}}}";
}

TEST(UpdateManifest, OnlyAnUsableEntryOfThisEditionOffersAnUpdate)
{
    // The doubled backslash leaves a JSON escape in the text, which parsing must turn into a real
    // line break.
    const juce::String good =
        "\"version\": \"1.1.0\", \"url\": \"https://example.com/get\", \"notes\": \"a\\nb\"";
    // The schema rows share one valid entry, so only the schema decides them: 2.9 is cut to 2 and
    // passes, whereas 3, the text "3" and a saturated 1e300 are refused.
    const struct
    {
        const char* name;
        juce::String json;
        bool hasUpdate;
        juce::String version;
    } cases[] = {
        {"no schema", offering(good), true, "1.1.0"},
        {"schema 2", offering(good, "\"schema\": 2, "), true, "1.1.0"},
        {"schema 2.9 reads as 2", offering(good, "\"schema\": 2.9, "), true, "1.1.0"},
        {"schema 3", offering(good, "\"schema\": 3, "), false, ""},
        {"schema as text", offering(good, "\"schema\": \"3\", "), false, ""},
        {"huge schema saturates", offering(good, "\"schema\": 1e300, "), false, ""},
        {"the current version",
         offering("\"version\": \"1.0.0\", \"url\": \"https://example.com/\", \"notes\": \"n\""), false, ""},
        {"an older version", offering("\"version\": \"0.9.9\""), false, ""},
        {"other products and editions beside",
         "{\"drum\": {\"free\": {\"version\": \"9.0.0\"}}, \"synth\": {\"pro\": {\"version\": \"7.0.0\"}, "
         "\"free\": {\"version\": \"1.2.0\"}, \"x\": 1}, \"extra\": [1, 2]}",
         true, "1.2.0"},
        {"only other products", "{\"drum\": {\"free\": {\"version\": \"9.0.0\"}}}", false, ""},
        {"root is an array", "[{\"synth\": {\"free\": {\"version\": \"2.0.0\"}}}]", false, ""},
        {"root is a string", "\"2.0.0\"", false, ""},
        {"synth is a string", "{\"synth\": \"2.0.0\"}", false, ""},
        {"free is an array", "{\"synth\": {\"free\": [\"2.0.0\"]}}", false, ""},
        {"version is a number", offering("\"version\": 2"), true, "2"},
        {"version is an object", offering("\"version\": {\"major\": 2}"), false, ""},
        {"version is null", offering("\"version\": null"), false, ""},
        {"not json", "<html>502 Bad Gateway</html>", false, ""},
        {"empty", "", false, ""},
    };
    for (const auto& c : cases)
    {
        const auto r = UpdateChecker::parseManifest(c.json, "synth", "1.0.0");
        EXPECT_EQ(r.hasUpdate, c.hasUpdate) << c.name;
        EXPECT_EQ(r.version, c.version) << c.name;
        // Rows such as "schema 3" carry a good url and notes, so this proves that a refusal drops
        // them too.
        if (!c.hasUpdate)
            EXPECT_TRUE(r.url.isEmpty() && r.notes.isEmpty()) << c.name;
    }

    const auto full = UpdateChecker::parseManifest(offering(good), "synth", "1.0.0");
    EXPECT_EQ(full.url, "https://example.com/get");
    EXPECT_EQ(full.notes, "a\nb");

    // Fields of the wrong type read as their text form, absent ones as empty.
    const auto odd = UpdateChecker::parseManifest(
        offering("\"version\": \"1.1\", \"url\": 5, \"notes\": true"), "synth", "1.0.0");
    EXPECT_TRUE(odd.hasUpdate);
    EXPECT_EQ(odd.url, "5");
    // juce::var writes a true bool as "1", not "true".
    EXPECT_EQ(odd.notes, "1");
    const auto bare = UpdateChecker::parseManifest(offering("\"version\": \"1.1\""), "synth", "1.0.0");
    EXPECT_TRUE(bare.hasUpdate);
    EXPECT_TRUE(bare.url.isEmpty() && bare.notes.isEmpty());
}

// Wraps inner in balanced arrays: nested(3) gives [[[0]]].
juce::String nested(int levels, const juce::String& inner = "0")
{
    return juce::String::repeatedString("[", levels) + inner + juce::String::repeatedString("]", levels);
}

TEST(UpdateManifest, HostileBodiesOfferNothingAndNeverCrash)
{
    // This entry alone would offer an update, so a refusal below can only come from the depth.
    const auto entry = "\"synth\": {\"free\": {\"version\": \"1.1.0\"}}";
    // The root object is the first level.
    EXPECT_TRUE(UpdateChecker::parseManifest("{" + juce::String(entry) + ", \"deep\": " + nested(63) + "}",
                                             "synth", "1.0.0")
                    .hasUpdate);
    // The root plus 63 arrays makes 64 levels, which pass; one more makes 65 and is refused,
    // although "deep" is a key the checker has no use for.
    EXPECT_FALSE(UpdateChecker::parseManifest("{" + juce::String(entry) + ", \"deep\": " + nested(64) + "}",
                                              "synth", "1.0.0")
                     .hasUpdate);
    // Deep enough to overflow the parser's stack, were it reached.
    EXPECT_FALSE(
        UpdateChecker::parseManifest("{\"deep\": " + nested(1000000) + "}", "synth", "1.0.0").hasUpdate);
    EXPECT_FALSE(
        UpdateChecker::parseManifest(juce::String::repeatedString("{\"a\":", 500000), "synth", "1.0.0")
            .hasUpdate);

    // Brackets and quotes inside texts are no nesting.
    const auto notes = "\"notes\": \"" + juce::String::repeatedString("[{", 200) + " \\\" '" + "\"";
    // Counted as nesting, the 400 brackets would far exceed the limit. The escaped quote must not
    // end the text, nor the apostrophe open another.
    const auto r =
        UpdateChecker::parseManifest(offering("\"version\": \"1.1.0\", " + notes), "synth", "1.0.0");
    EXPECT_TRUE(r.hasUpdate);
    EXPECT_TRUE(r.notes.startsWith("[{[{"));

    // An integer longer than 64 bits would overflow inside the parser.
    EXPECT_FALSE(UpdateChecker::parseManifest(
                     offering("\"version\": \"1.1.0\"", "\"n\": 1234567890123456789012, "), "synth", "1.0.0")
                     .hasUpdate);
    // With a decimal point the same digits are read as a double, so their number does no harm.
    EXPECT_TRUE(UpdateChecker::parseManifest(
                    offering("\"version\": \"1.1.0\"", "\"n\": 1.234567890123456789012, "), "synth", "1.0.0")
                    .hasUpdate);
}

TEST(UpdateManifest, IntegerConversionsSaturate)
{
    // Only a void value takes the fallback; NaN, below, gives 0 instead.
    EXPECT_EQ(manifest_text::toSaturatedInt(juce::var(), 2), 2);
    EXPECT_EQ(manifest_text::toSaturatedInt(juce::var(1e300), 2), INT_MAX);
    EXPECT_EQ(manifest_text::toSaturatedInt(juce::var(-1e300), 2), INT_MIN);
    EXPECT_EQ(manifest_text::toSaturatedInt(juce::var(std::nan("")), 2), 0);
    // Plain narrowing would keep the low 32 bits of 2^40, which are all zero, and give 0.
    EXPECT_EQ(manifest_text::toSaturatedInt(juce::var((juce::int64)1 << 40), 2), INT_MAX);
    EXPECT_EQ(manifest_text::toSaturatedInt(juce::var("  -7x"), 2), -7);
    EXPECT_EQ(manifest_text::toSaturatedInt(juce::var("123456789012345678901234567890"), 2), INT_MAX);
    // The fallback is 0 here, so a 2 can only come from cutting 2.9.
    EXPECT_EQ(manifest_text::toSaturatedInt(juce::var(2.9), 0), 2);
}
} // namespace
