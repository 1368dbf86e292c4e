#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <vector>

// Turning an easy macro changes controls that do not move; the editor makes
// those controls (and the displays that show the effect) glow briefly instead.
// This class keeps the glow counters; the editor feeds it the macro values once
// per tick and paints what it holds.
class MacroGlow
{
public:
    static constexpr int fullTicks = 45; // about 1.5 s at the editor's tick
    static constexpr float threshold = 0.05f;

    struct Macro
    {
        const char* paramId;
        std::vector<const char*> keys; // parameter IDs or display keys
    };

    // Display keys: glow targets that are not parameter controls.
    static constexpr const char* filterDisplayKey = "display:filter";
    static constexpr const char* envelopeDisplayKey = "display:env";

    static const std::array<Macro, 4>& macros();

    // One tick with the macros' current values, in macros() order. Returns true
    // when the canvas must repaint (a glow is lit or fading).
    bool tick(const std::array<float, 4>& values);

    const std::map<juce::String, int>& counters() const noexcept { return glowCounters; }

    // Glow strength 0..1 for a counter value.
    static float intensity(int ticks) noexcept;

private:
    std::map<juce::String, int> glowCounters;
    std::array<float, 4> lastEasyValues{};
    bool glowPrimed = false; // the first tick only learns the values
};
