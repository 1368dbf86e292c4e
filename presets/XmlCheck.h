#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// XML from outside (saved states, settings files) is checked as a whole before
// the framework's parser sees it. That parser is lenient: it decodes broken
// UTF-8 into other characters, reads a damaged document as a shorter one, can
// loop forever on a damaged entity, and recurses once per nesting level (a
// host's thread may have a small stack).
namespace velmor
{
// Deeper than any document this program writes, by far.
inline constexpr int maxXmlDepth = 64;

// True when the bytes are valid UTF-8 and one well-formed XML document: an
// optional byte order mark and XML declaration, one root element with properly
// nested, matching tags and quoted, unique attributes, only the five predefined
// entities and numeric references to allowed characters, no character that XML
// forbids (a zero byte among them), and nothing after the root but white space,
// comments and processing instructions. A document type declaration is refused:
// its entities can expand into markup that the text does not show. No element
// may be nested deeper than maxXmlDepth. One pass, without recursion; it
// allocates only for a tag with very many attributes.
bool isWellFormedXml(std::string_view text) noexcept;

// The document as UTF-8: a UTF-16 file (by its byte order mark) is converted,
// anything else is returned as it is, to be checked by isWellFormedXml.
std::string asUtf8Document(std::string_view bytes);

// parseXML for bytes from outside: nothing unless isWellFormedXml holds for
// them (after asUtf8Document).
std::unique_ptr<juce::XmlElement> parseCheckedXml(std::string_view bytes);

// getXmlFromBinary for a block from outside: the framework's framing (magic
// number, text length, text), with the text checked first.
std::unique_ptr<juce::XmlElement> checkedXmlFromBinary(const void* data, int sizeInBytes);
} // namespace velmor
