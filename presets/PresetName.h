#pragma once

#include <juce_core/juce_core.h>

namespace velmor
{
constexpr int maxPresetNameLength = 128;

// Whether a (trimmed) name may be given to a new user preset: not empty, at most
// maxPresetNameLength characters, valid UTF-8, and only characters that XML
// allows in a file (no control characters, no U+FFFE or U+FFFF).
bool isAcceptablePresetName(const juce::String& name);
} // namespace velmor
