// The easy macros and unit conversions as the processor's snapshot applies them.
#include "ProcessorFixture.h"
#include "synth/Units.h"

#include <gtest/gtest.h>

#include <functional>

using testing_support::PreparedProcessor;
using testing_support::setParameter;

namespace
{
// Sets parameters on a prepared processor, takes the voice parameter snapshot and compares single
// fields with the values the macros should produce. Each table row carries its own settings, a
// function that picks one field and the expected result, so a new rule needs only a new row. A
// separate test leaves the macros alone and demands exact equality with the shared unit
// conversions. In both, every setting must be applied before the snapshot is taken, since the
// checks read only that snapshot.
struct MacroCase
{
    // Becomes the test's name suffix through the generator at the end of the table, so it must be
    // unique there and hold only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Parameter ids with values in the parameter's own units, such as Hz, milliseconds, percent or
    // a choice index. A row sets only what its rule depends on.
    std::vector<std::pair<const char*, float>> settings;
    std::function<float(const synth::VoiceParams&)> field;
    // Given in the snapshot's units, after conversion and clamping. An attack of 5 ms with the
    // macro at 100 is expected as 1.02 s, and unison index 7 as 8 voices. Brightness at 50
    // multiplies the cutoff by 2 to the power 1.5, taking 1000 Hz to about 2828 Hz, while 8000 Hz
    // at 100 stops at the 20000 Hz limit.
    float expected;
};

class MacroFormula : public ::testing::TestWithParam<MacroCase>
{
};

TEST_P(MacroFormula, snapshotField)
{
    // A new processor for each row keeps one row's settings out of the next.
    PreparedProcessor rig;
    for (const auto& [id, value] : GetParam().settings)
        setParameter(*rig.processor, id, value);
    const auto p = rig.processor->makeVoiceParams();
    // Relative tolerance: the parameter's normalised round trip is not exact.
    const float expected = GetParam().expected;
    // The relative part allows 2 Hz at 20000 Hz. The small constant keeps the tolerance above zero
    // for rows that expect 0, such as the delay mix with space fully down, and the absolute value
    // keeps it positive for the octave of -2.
    EXPECT_NEAR(GetParam().field(p), expected, 1e-4f * std::abs(expected) + 1e-7f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, MacroFormula, ::testing::Values(
    MacroCase{"brightUpClampsHigh", {{"cutoff", 8000}, {"easy_bright", 100}}, [](auto& p) { return p.cutoff; }, 20000.0f},
    MacroCase{"brightDownClampsLow", {{"cutoff", 100}, {"easy_bright", -100}}, [](auto& p) { return p.cutoff; }, 20.0f},
    MacroCase{"brightHalf", {{"cutoff", 1000}, {"easy_bright", 50}}, [](auto& p) { return p.cutoff; }, 1000.0f * std::exp2(1.5f)},
    MacroCase{"attackUp", {{"a_attack", 5}, {"easy_attack", 100}}, [](auto& p) { return p.ampAttack; }, 1.02f},
    MacroCase{"attackDown", {{"a_attack", 5}, {"easy_attack", -100}}, [](auto& p) { return p.ampAttack; }, 0.000625f},
    MacroCase{"attackActsOnFilter", {{"f_attack", 10}, {"easy_attack", 50}}, [](auto& p) { return p.filterAttack; }, 0.02f + 0.5f},
    MacroCase{"lengthKeepsSustainedDecay", {{"a_sustain", 100}, {"a_decay", 300}, {"easy_length", 50}}, [](auto& p) { return p.ampDecay; }, 0.3f},
    MacroCase{"lengthRelease", {{"a_sustain", 100}, {"a_release", 300}, {"easy_length", 50}}, [](auto& p) { return p.ampRelease; }, 1.35f},
    MacroCase{"lengthScalesFadingDecay", {{"a_sustain", 0}, {"a_decay", 400}, {"easy_length", -100}}, [](auto& p) { return p.ampDecay; }, 0.4f * std::exp2(-1.5f)},
    // 30 x 0.01f lies just below 0.3: a sustain of 30 % still counts as fading.
    MacroCase{"sustainThirtyIsBelowThreshold", {{"a_sustain", 30}, {"a_decay", 400}, {"easy_length", 100}}, [](auto& p) { return p.ampDecay; }, 0.4f * std::exp2(1.5f)},
    MacroCase{"lengthNeverTouchesFilterDecay", {{"a_sustain", 0}, {"f_decay", 200}, {"easy_length", 100}}, [](auto& p) { return p.filterDecay; }, 0.2f},
    MacroCase{"lengthShortensFilterRelease", {{"f_release", 800}, {"easy_length", -100}}, [](auto& p) { return p.filterRelease; }, 0.1f},
    MacroCase{"spaceUpReverb", {{"reverb_mix", 0}, {"easy_space", 100}}, [](auto& p) { return p.reverbMix; }, 0.5f},
    MacroCase{"spaceUpChorus", {{"chorus_mix", 50}, {"easy_space", 100}}, [](auto& p) { return p.chorusMix; }, 0.7f},
    MacroCase{"spaceUpLeavesDelay", {{"delay_mix", 30}, {"easy_space", 100}}, [](auto& p) { return p.delayMix; }, 0.3f},
    MacroCase{"spaceUpWidth", {{"unison_width", 20}, {"easy_space", 100}}, [](auto& p) { return p.unisonWidth; }, 1.0f},
    MacroCase{"spaceDownDelay", {{"delay_mix", 60}, {"easy_space", -100}}, [](auto& p) { return p.delayMix; }, 0.0f},
    MacroCase{"spaceHalfDownWidth", {{"unison_width", 80}, {"easy_space", -50}}, [](auto& p) { return p.unisonWidth; }, 0.4f},
    MacroCase{"spaceAloneLeavesCutoff", {{"cutoff", 1234}, {"easy_space", 40}}, [](auto& p) { return p.cutoff; }, 1234.0f},
    MacroCase{"octaveLowest", {{"octave", 0}}, [](auto& p) { return static_cast<float>(p.octave); }, -2.0f},
    MacroCase{"octaveHighest", {{"octave", 4}}, [](auto& p) { return static_cast<float>(p.octave); }, 2.0f},
    MacroCase{"unisonIndexPlusOne", {{"unison", 7}}, [](auto& p) { return static_cast<float>(p.unisonVoices); }, 8.0f},
    MacroCase{"delayDottedEighth", {{"delay_time", 3}}, [](auto& p) { return p.delayTime; }, 0.75f}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

// With the four macros centred the snapshot is the plain conversion of every
// parameter, bit for bit, through the shared conversion functions.
TEST(MacroFormula, centredMacrosLeaveEveryConvertedField)
{
    PreparedProcessor rig;
    // No macro id is listed, so the macros keep their starting positions. The sustain of 10 %
    // matters: the length macro scales the decay only when the sustain is low, so with a high
    // sustain the decay check could not notice a length macro that was off centre.
    const std::vector<std::pair<const char*, float>> settings{
        {"cutoff", 3210.0f},   {"a_attack", 12.0f},   {"a_release", 777.0f},
        {"reverb_mix", 33.0f}, {"chorus_mix", 21.0f}, {"unison_width", 45.0f},
        {"f_release", 250.0f}, {"a_decay", 900.0f},   {"a_sustain", 10.0f}};
    for (const auto& [id, value] : settings)
        setParameter(*rig.processor, id, value);
    const auto p = rig.processor->makeVoiceParams();
    using synth::units::fromMilliseconds;
    using synth::units::fromPercent;
    // Reads the value back from the processor instead of reusing the literal above. Storing a
    // parameter passes through its normalised form, which can change the last bits, and the exact
    // comparisons below would then fail for reasons unrelated to the macros.
    auto raw = [&](const char* id) { return testing_support::plainValue(*rig.processor, id); };
    // The cutoff is already in Hz, so it is compared without a conversion. Even a macro factor
    // slightly off 1 would break the equality.
    EXPECT_EQ(p.cutoff, raw("cutoff"));
    // Using the shared function matters for exact equality, because an equivalent formula, such as
    // dividing by 1000 instead of multiplying by 0.001, may round differently in float.
    EXPECT_EQ(p.ampAttack, fromMilliseconds(raw("a_attack")));
    EXPECT_EQ(p.ampRelease, fromMilliseconds(raw("a_release")));
    EXPECT_EQ(p.ampDecay, fromMilliseconds(raw("a_decay")));
    EXPECT_EQ(p.filterRelease, fromMilliseconds(raw("f_release")));
    EXPECT_EQ(p.reverbMix, fromPercent(raw("reverb_mix")));
    EXPECT_EQ(p.chorusMix, fromPercent(raw("chorus_mix")));
    EXPECT_EQ(p.unisonWidth, fromPercent(raw("unison_width")));
    EXPECT_EQ(p.ampSustain, fromPercent(raw("a_sustain")));
}
} // namespace
