#include "editor/MacroGlow.h"

#include <gtest/gtest.h>

namespace
{
// Names come out in the iteration order of the counters, so expected lists must be written in that
// order.
std::vector<juce::String> keys(const MacroGlow& g)
{
    std::vector<juce::String> out;
    for (const auto& [k, v] : g.counters())
        out.push_back(k);
    return out;
}
} // namespace

TEST(MacroGlow, FirstTickOnlyLearnsTheValues)
{
    MacroGlow glow;
    EXPECT_FALSE(glow.tick({0.9f, -0.8f, 0.7f, 1.0f}));
    EXPECT_TRUE(glow.counters().empty());
    EXPECT_FALSE(glow.tick({0.9f, -0.8f, 0.7f, 1.0f}));
    EXPECT_TRUE(glow.counters().empty());
}

TEST(MacroGlow, SpaceLightsItsFourControlsFor45Ticks)
{
    MacroGlow glow;
    glow.tick({0, 0, 0, 0});
    // The tick that lights a target also counts it down once: 45 becomes 44.
    EXPECT_TRUE(glow.tick({0, 0, 0, 0.3f}));
    EXPECT_EQ(keys(glow),
              (std::vector<juce::String>{"chorus_mix", "delay_mix", "reverb_mix", "unison_width"}));
    EXPECT_FLOAT_EQ(MacroGlow::intensity(glow.counters().at("reverb_mix")), 44.0f / 45.0f);

    for (int t = 2; t < 45; ++t)
        ASSERT_TRUE(glow.tick({0, 0, 0, 0.3f})) << t;
    // Ticks 2 to 44 have taken the counter from 44 to 1.
    EXPECT_EQ(glow.counters().at("delay_mix"), 1);
    // The 45th tick clears the last glow and still asks for the repaint that erases it.
    EXPECT_TRUE(glow.tick({0, 0, 0, 0.3f}));
    EXPECT_TRUE(glow.counters().empty());
    EXPECT_FALSE(glow.tick({0, 0, 0, 0.3f}));
}

TEST(MacroGlow, EachMacroLightsItsOwnTargets)
{
    const std::vector<std::pair<std::array<float, 4>, std::vector<juce::String>>> cases{
        {{0.2f, 0, 0, 0}, {"cutoff", "display:filter"}},
        {{0, 0.2f, 0, 0}, {"a_attack", "display:env", "f_attack"}},
        {{0, 0, -0.2f, 0}, {"a_decay", "a_release", "display:env", "f_release"}},
        {{0, 0, 0, 0.04f}, {}}, // within the dead band: a host's smoothing jitter never glows
    };
    for (const auto& [values, expected] : cases)
    {
        MacroGlow glow;
        glow.tick({0, 0, 0, 0});
        glow.tick(values);
        EXPECT_EQ(keys(glow), expected);
    }
}

TEST(MacroGlow, ContinuousMovementKeepsFullGlowAndSharedTargetsRestart)
{
    MacroGlow glow;
    glow.tick({0, 0, 0, 0});
    glow.tick({0, 0.2f, 0, 0});
    for (int t = 0; t < 10; ++t)
        glow.tick({0, 0.2f, 0, 0});
    EXPECT_EQ(glow.counters().at("display:env"), 34);
    // LENGTH shares the envelope display with ATTACK: it lights again at full strength.
    glow.tick({0, 0.2f, 0.5f, 0});
    EXPECT_EQ(glow.counters().at("display:env"), 44);
    EXPECT_EQ(glow.counters().at("a_attack"), 33);

    EXPECT_EQ(MacroGlow::intensity(90), 1.0f);
    EXPECT_EQ(MacroGlow::intensity(-3), 0.0f);
}

#include "EditorFixture.h"

// While a glow fades and when the hint moves, the tick repaints the highlights'
// own rectangles, not the whole canvas (at the largest size that costs more
// than a tick).
TEST(MacroGlow, AFadingGlowRepaintsOnlyItsRectangles)
{
    testing_support::EditorFixture f;
    f.tick(2);
    f.editor->takeCanvasRepaints();
    f.setPlain("easy_space", 40.0f);
    f.tick();
    ASSERT_FALSE(f.editor->getGlowCounters().empty());

    const auto canvasArea = (double)f.editor->getCanvas().getWidth() * f.editor->getCanvas().getHeight();
    for (int t = 0; t < 50; ++t)
    {
        const auto lit = f.editor->getGlowCounters();
        f.tick();
        const auto repainted = f.editor->takeCanvasRepaints();
        if (lit.empty())
        {
            EXPECT_TRUE(repainted.isEmpty()) << "tick " << t;
            continue;
        }
        double area = 0.0;
        for (const auto& r : repainted)
            area += (double)r.getWidth() * r.getHeight();
        EXPECT_LT(area, canvasArea * 0.25) << "tick " << t;
        // Each glowing control lies inside what is repainted.
        for (const auto& entry : lit)
            if (auto* control = f.editor->getControl(entry.first))
                EXPECT_TRUE(repainted.containsRectangle(control->getBounds().expanded(3)))
                    << entry.first << " at tick " << t;
    }
    EXPECT_TRUE(f.editor->getGlowCounters().empty());
}
