#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <memory>

// XML from outside (saved states, settings files) is measured before it is
// parsed: the framework's parser, XML elements and value trees all recurse once
// per nesting level, and a host's thread may have a small stack.
namespace velmor
{
// Deeper than any document this program writes, by far.
inline constexpr int maxXmlDepth = 64;

// True when no element of the text is nested deeper than maxXmlDepth. One pass
// over the markup, without recursion or allocation. A document type
// declaration counts as too deep: its entities can expand into nested markup
// that the text does not show. The text ends at its length or its first zero.
bool isWithinXmlDepth(const char* text, size_t length) noexcept;

// parseXML for text from outside: nothing when it is nested too deep or not
// well-formed.
std::unique_ptr<juce::XmlElement> parseShallowXml(const juce::String& text);

// getXmlFromBinary for a block from outside, measured first the same way.
std::unique_ptr<juce::XmlElement> shallowXmlFromBinary(const void* data, int sizeInBytes);
} // namespace velmor
