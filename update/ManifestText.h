#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// Guards for reading an untrusted manifest: the framework's JSON parser recurses
// once per nesting level and reads integers without bounds, and its integer
// conversions of out-of-range numbers are undefined.
namespace manifest_text
{
// True when the text nests objects and arrays no deeper than maxDepth and holds
// no integer literal too long for 64 bits. A single pass without recursion,
// string contents (either quote, with escapes) skipped as the parser skips them.
bool isShallowEnough(const juce::String& text, int maxDepth);

// Reads a piece of text as C's atol does (leading white space, a sign, then
// digits up to the first other character), saturating at the ends of int.
int readLeadingInt(const juce::String& text);

// A variant as an int, saturating where the framework's conversion would
// overflow; fallback when the value is absent.
int toSaturatedInt(const juce::var& value, int fallback);
} // namespace manifest_text
