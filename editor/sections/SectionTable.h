#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The parameter sections below the displays, as data: which sections exist, in
// which row, with which accent, and the controls each one holds in order. The
// editor builds its controls from this table; nothing else lists them.
namespace sections
{
enum class ControlKind
{
    knob,
    choice,
    toggle,
    arpDisplay
};

struct ControlDef
{
    ControlKind kind;
    const char* paramId; // empty for the arpeggiator display
    const char* label;   // UTF-8
    const char* tooltip; // UTF-8
};

struct SectionDef
{
    const char* title;
    int row;
    juce::uint32 accent; // ARGB
    std::vector<ControlDef> controls;
};

// Every section in creation order, which is also the order they are painted in.
const std::vector<SectionDef>& sectionTable();

// The OCTAVE selector beside the keyboard: a choice cell that belongs to no section.
const ControlDef& octaveControl();

// Share of a row's width that one control of this kind takes.
float weightFor(ControlKind kind) noexcept;

// Texts of the table are UTF-8; juce::String would read a plain char* as ASCII.
inline juce::String text(const char* utf8)
{
    return juce::String::fromUTF8(utf8);
}
} // namespace sections
