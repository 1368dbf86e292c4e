/*
 * Turns the unison parameters into a voice count, a status text and dot positions, without keeping
 * any state.
 */
#include "UnisonLayout.h"

#include <algorithm>

namespace displays
{
int unisonVoices(float choiceIndex) noexcept
{
    // Choice 0 means one voice, so index 3 gives 4.
    return std::clamp(int(choiceIndex) + 1, 1, 8);
}

juce::String unisonStatus(int voices, float detuneCents)
{
    if (voices <= 1)
        return "1 voice";
    return juce::String(voices) + " voices  " + juce::String::charToString(juce::juce_wchar(0x00b1)) +
           juce::String(detuneCents, 1) + " ct";
}

juce::Point<float> unisonDot(int i, int voices, float width, float detuneCents,
                             juce::Rectangle<float> content) noexcept
{
    // Spreads the voices evenly over -1..1: four give -1, -1/3, 1/3 and 1. One voice stays at 0,
    // which also avoids dividing by zero.
    const float t = voices > 1 ? 2.0f * float(i) / float(voices - 1) - 1.0f : 0.0f;
    const float pan = std::clamp(t * width, -1.0f, 1.0f);
    const float halfW = content.getWidth() / 2.0f;
    const float halfH = content.getHeight() / 2.0f;
    return {content.getX() + halfW + pan * (halfW - 10.0f),
            content.getY() + halfH - (t * detuneCents / 100.0f) * (halfH - 6.0f)};
}
} // namespace displays
