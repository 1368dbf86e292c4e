/*
 * Turns jumps in the four macro values into countdowns, one per affected control or display, which
 * the editor paints as fading glows.
 */
#include "MacroGlow.h"

#include <cmath>

const std::array<MacroGlow::Macro, 4>& MacroGlow::macros()
{
    static const std::array<Macro, 4> table{{
        {"easy_bright", {"cutoff", filterDisplayKey}},
        {"easy_attack", {"a_attack", "f_attack", envelopeDisplayKey}},
        {"easy_length", {"a_release", "a_decay", "f_release", envelopeDisplayKey}},
        {"easy_space", {"reverb_mix", "chorus_mix", "unison_width", "delay_mix"}},
    }};
    return table;
}

bool MacroGlow::tick(const std::array<float, 4>& values)
{
    const auto& table = macros();
    for (size_t i = 0; i < table.size(); ++i)
    {
        // Compared with the previous tick only: 0.50 to 0.56 lights the glow, steps of 0.04 per
        // tick do not.
        if (glowPrimed && std::abs(values[i] - lastEasyValues[i]) > threshold)
            for (const auto* key : table[i].keys)
                glowCounters[key] = fullTicks;
        lastEasyValues[i] = values[i];
    }
    glowPrimed = true;

    // Taken before the countdown, so the tick that removes the last counter still asks for a
    // repaint, which clears its glow.
    const bool hadGlow = !glowCounters.empty();
    for (auto it = glowCounters.begin(); it != glowCounters.end();)
    {
        if (--it->second <= 0)
            it = glowCounters.erase(it);
        else
            ++it;
    }
    return hadGlow;
}

float MacroGlow::intensity(int ticks) noexcept
{
    return juce::jlimit(0.0f, 1.0f, static_cast<float>(ticks) / static_cast<float>(fullTicks));
}
