#pragma once

#include <juce_graphics/juce_graphics.h>

// Every colour the editor draws, by role. Paint code names a colour from here
// and never spells an ARGB value itself, so a change of tone is made in one place.
// Several roles share a value on purpose: they are meant to look the same.
namespace palette
{
// Surfaces
inline const juce::Colour frameBackground{0xff000000};  // the band outside the canvas
inline const juce::Colour canvasBackground{0xff0c0f16}; // canvas, meter tracks, icon tiles
inline const juce::Colour sectionPanel{0xff161b26};     // section panels, sound strip, meter
inline const juce::Colour displayPanel{0xff10141d};     // live displays, arpeggiator display
inline const juce::Colour displayGrid{0xff2a3140};      // display grid lines
inline const juce::Colour rowHighlight{0xff2a3140};     // highlighted menu row
inline const juce::Colour white{0xffffffff};
inline const juce::Colour transparent{0x00000000};

// Text
inline const juce::Colour secondaryText{0xff7f8a9c}; // captions, version, scale marks
inline const juce::Colour captionText{0xff7f8a9c};

// Section and display accents
inline const juce::Colour accentGold{0xffc8a24a};   // EASY, favourites
inline const juce::Colour accentPink{0xffe9608e};   // PITCH ENV, OUTPUT
inline const juce::Colour accentTeal{0xff45c0b0};   // ARP, arpeggiator steps
inline const juce::Colour accentViolet{0xff8b7bf0}; // OSC 1, WAVE display, factory rows
inline const juce::Colour accentBlue{0xff4a90e2};   // OSC 2, REVERB
inline const juce::Colour focusRing{0xff7fb6f0};    // the ring around the control with the keyboard focus
inline const juce::Colour accentCyan{0xff33c1c9};   // MIX, DELAY
inline const juce::Colour accentPurple{0xffc069e0}; // UNISON, CHORUS
inline const juce::Colour accentAmber{0xffe0a13a};  // FILTER, FILTER ENV
inline const juce::Colour accentGreen{0xff4fbf6b};  // AMP ENV, ENVELOPE display, sound groups
inline const juce::Colour accentLime{0xffa9cf4a};   // LFO
inline const juce::Colour accentSlate{0xff9aa6b8};  // VOICE, Basic rows, active A/B slot
inline const juce::Colour accentRed{0xffe0565f};    // delete, meter top
inline const juce::Colour accentUser{0xff8fa0b8};   // user presets

// Look-and-feel: combo boxes, pop-up menus, knobs, power switch
inline const juce::Colour comboBackground{0xff2a2e36};
inline const juce::Colour comboOutline{0xff3a3f49};
inline const juce::Colour popupBackground{0xff23262d};
inline const juce::Colour knobTrack{0xff31363f};
inline const juce::Colour knobBodyTop{0xff3c424c};
inline const juce::Colour knobBodyBottom{0xff23272e};
inline const juce::Colour knobRim{0x30ffffff};
inline const juce::Colour knobPointer{0xffffffff};
inline const juce::Colour powerOff{0xff5a626e};

// Star and grid buttons
inline const juce::Colour iconButton{0xff222a37};
inline const juce::Colour iconButtonHighlighted{0xff2a3140};
inline const juce::Colour starEnabled{0xffc8a24a};
inline const juce::Colour starDisabled{0xff5a6170};
inline const juce::Colour gridIcon{0xd9ffffff};

// Highlights over controls
inline const juce::Colour hintFill{0x29c8a24a};
inline const juce::Colour hintOutline{0xe6c8a24a};
inline const juce::Colour glow{0xff5ad1ff};
inline const juce::Colour learnFill{0x29e0565f}; // a control waiting for a MIDI controller
inline const juce::Colour learnOutline{0xffe0565f};

// On-screen keyboard
inline const juce::Colour keyWhite{0xffd9dde5};
inline const juce::Colour keyBlack{0xff1b1f27};
inline const juce::Colour keySeparator{0xff6b7383};
inline const juce::Colour keyMouseOver{0x408b7bf0};
inline const juce::Colour keyDown{0xbf8b7bf0};
inline const juce::Colour keyShadow{0x66000000};
inline const juce::Colour keyButtonBackground{0xff161b26};
inline const juce::Colour keyButtonArrow{0xccffffff};

// Compare bar
inline const juce::Colour compareOn{0xff9aa6b8};
inline const juce::Colour compareIdle{0xff161b26};

// Preset menu and sound strip
inline const juce::Colour categoryPill{0xff444851};
inline const juce::Colour iconTile{0xff0c0f16};

// Output meter
inline const juce::Colour meterBackground{0xff161b26};
inline const juce::Colour meterGrid{0xff3a3f49};
inline const juce::Colour meterTrack{0xff0c0f16};
inline const juce::Colour meterGreen{0xff57b86a};
inline const juce::Colour meterAmber{0xffd8b13a};
inline const juce::Colour meterRed{0xffe0565f};

// Preset panel
inline const juce::Colour panelBox{0xff141a24};
inline const juce::Colour panelBoxOutline{0xff2f3742};
inline const juce::Colour panelDivider{0xff232c38};
inline const juce::Colour categoryButton{0xff1b2330};
inline const juce::Colour categoryButtonOn{0xff2c3646};
inline const juce::Colour card{0xff232a38};
inline const juce::Colour saveTile{0xff1c2431};
inline const juce::Colour nameEntryBackground{0xff0f141c};

// Update notice
inline const juce::Colour noticeScrim{0xb0000000};
inline const juce::Colour noticeShadow{0x99000000};
inline const juce::Colour noticeBox{0xff1b2130};
inline const juce::Colour noticeOutline{0xff3a4658};
inline const juce::Colour noticeTitle{0xffe6ebf2};
inline const juce::Colour noticeNotesBackground{0xff141926};
inline const juce::Colour noticeUpdateButton{0xff5aa0ff};
inline const juce::Colour noticeButton{0xff2a3244};

// Category colours of the preset panel's cards, by category index mod 11.
inline const juce::Colour categoryColours[11]{
    juce::Colour{0xff9aa6b8}, juce::Colour{0xffe9608e}, juce::Colour{0xffe0a13a}, juce::Colour{0xffc069e0},
    juce::Colour{0xff8b7bf0}, juce::Colour{0xff4fbf6b}, juce::Colour{0xff4a90e2}, juce::Colour{0xffa9cf4a},
    juce::Colour{0xff45c0b0}, juce::Colour{0xff33c1c9}, juce::Colour{0xffe0565f}};
} // namespace palette
