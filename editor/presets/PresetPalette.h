/*
 * Named colour constants written as ARGB, with alpha in the top byte; all of them are fully
 * opaque, so a translucent use has to change the alpha at the point of drawing. Being inline, each
 * is one object shared by every source file that includes the header.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours of the preset box, menu rows, badge, strip, bar and panel.
namespace presetcolours
{
inline const juce::Colour highlight{0xff2a3140};
inline const juce::Colour stripBackground{0xff161b26};
inline const juce::Colour secondaryText{0xff7f8a9c};
inline const juce::Colour iconTile{0xff0c0f16};
inline const juce::Colour categoryPill{0xff444851};
inline const juce::Colour favouriteGold{0xffc8a24a};
inline const juce::Colour white{0xffffffff};

inline const juce::Colour compareOn{0xff9aa6b8};
// Same value as stripBackground, so a fill in this colour does not stand out against it.
inline const juce::Colour compareIdle{0xff161b26};

inline const juce::Colour panelBox{0xff141a24};
inline const juce::Colour panelOutline{0xff2f3742};
inline const juce::Colour panelDivider{0xff232c38};
inline const juce::Colour categoryButton{0xff1b2330};
inline const juce::Colour categoryButtonOn{0xff2c3646};
inline const juce::Colour nameEditorBackground{0xff0f141c};
inline const juce::Colour focusOutline{0xff4a90e2};
inline const juce::Colour card{0xff232a38};
inline const juce::Colour saveTile{0xff1c2431};
inline const juce::Colour userCard{0xff8fa0b8};
inline const juce::Colour deleteHover{0xffe0565f};
} // namespace presetcolours
