/*
 * Measures how deeply the elements of an XML text nest, and parses the text only when that depth
 * is within the limit. Both parsing functions pass their raw characters through isWithinXmlDepth,
 * which runs a one-use scanner over them, and call the framework's parser only afterwards. A
 * refused text gives a null pointer, just as a failed parse does.
 */
#include "XmlDepth.h"

#include <cstring>
#include <string_view>

namespace velmor
{
namespace
{
class MarkupScanner
{
public:
    MarkupScanner(const char* markup, size_t length) noexcept : text(markup, textLength(markup, length)) {}

    bool withinDepth() noexcept
    {
        // Counts the open elements. It stops at zero, so surplus end tags cannot buy room for
        // deeper nesting later.
        int depth = 0;
        while (at < text.size())
        {
            if (text[at] != '<')
            {
                ++at;
                continue;
            }
            // The longer prefixes must be tested before "<!", or every comment and CDATA section
            // would be refused as a declaration.
            if (startsWith("<!--"))
                skipPast("-->");
            else if (startsWith("<![CDATA["))
                skipPast("]]>");
            else if (startsWith("<?"))
                skipPast("?>");
            else if (startsWith("<!"))
                return false; // a document type declaration, see the header
            else if (startsWith("</"))
            {
                // The framework's parser closes the open element at any end tag.
                depth = depth > 0 ? depth - 1 : 0;
                skipPast(">");
            }
            else
            {
                // An empty element counts while it is being read: inside 64 open elements, "<b/>"
                // makes 65 and is refused.
                if (++depth > maxXmlDepth)
                    return false;
                if (skipStartTag())
                    --depth;
            }
        }
        // Unclosed elements still pass here, as only depth is judged.
        return true;
    }

private:
    static size_t textLength(const char* markup, size_t length) noexcept
    {
        const void* zero = std::memchr(markup, 0, length);
        return zero == nullptr ? length : static_cast<size_t>(static_cast<const char*>(zero) - markup);
    }

    bool startsWith(std::string_view prefix) const noexcept
    {
        return text.substr(at, prefix.size()) == prefix;
    }

    void skipPast(std::string_view end) noexcept
    {
        const auto found = text.find(end, at + 1);
        // Without a terminator the rest of the text is skipped, which ends the scan.
        at = found == std::string_view::npos ? text.size() : found + end.size();
    }

    // Moves past a start tag, whose attribute values may hold '>' and '/'.
    // Returns true for an empty-element tag ("<a/>").
    bool skipStartTag() noexcept
    {
        char quote = 0;
        char previous = 0;
        for (++at; at < text.size(); ++at)
        {
            const char c = text[at];
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
            {
                ++at;
                // In <a b="/"> the character before '>' is the closing quote, so the element stays
                // open.
                return previous == '/';
            }
            previous = c;
        }
        return false;
    }

    const std::string_view text;
    size_t at = 0;
};
} // namespace

bool isWithinXmlDepth(const char* text, size_t length) noexcept
{
    return text == nullptr || MarkupScanner(text, length).withinDepth();
}

std::unique_ptr<juce::XmlElement> parseShallowXml(const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    if (!isWithinXmlDepth(utf8, std::strlen(utf8)))
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> shallowXmlFromBinary(const void* data, int sizeInBytes)
{
    // The framework's block: magic number, text length, text. Only the part of
    // the text that getXmlFromBinary would read is measured.
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    // The smaller length keeps the scan inside the block: 20 bytes claiming 1000 of text are
    // measured for 12.
    if (length > 0 && !isWithinXmlDepth(static_cast<const char*>(data) + 8,
                                        static_cast<size_t>(juce::jmin(sizeInBytes - 8, length))))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
}
} // namespace velmor
