/*
 * Holds the colour constants for the display panels, the level meter and the arpeggiator strip.
 * Being inline, each is one object shared by the sources that include it.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours of the displays, the meter and the arpeggiator strip.
namespace displays::colours
{
// The digits run alpha, red, green, blue; a leading ff is opaque.
inline const juce::Colour panel{0xff10141d};
inline const juce::Colour grid{0xff2a3140};
inline const juce::Colour secondaryText{0xff7f8a9c};
inline const juce::Colour white{0xffffffff};

inline const juce::Colour waveAccent{0xff8b7bf0};
inline const juce::Colour unisonAccent{0xffc069e0};
inline const juce::Colour filterAccent{0xffe0a13a};
inline const juce::Colour envelopeAccent{0xff4fbf6b};

inline const juce::Colour meterBackground{0xff161b26};
inline const juce::Colour meterGrid{0xff3a3f49};
inline const juce::Colour meterTrack{0xff0c0f16};
inline const juce::Colour meterGreen{0xff57b86a};
inline const juce::Colour meterAmber{0xffd8b13a};
inline const juce::Colour meterRed{0xffe0565f};

// Equal to panel but separate, so either can change alone.
inline const juce::Colour arpPanel{0xff10141d};
inline const juce::Colour arpTeal{0xff45c0b0};
} // namespace displays::colours
