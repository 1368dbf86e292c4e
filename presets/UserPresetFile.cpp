/*
 * Splits a user preset document into its top-level elements without rebuilding them, and joins
 * such elements into a document again. Reading checks the whole text first; Scanner then records
 * each element as a byte range in a shared source string, so an element that is not understood can
 * be written back byte for byte. New presets are serialised by the framework and cut out as the
 * same kind of range. An element is parsed into a tree only on request. Ranges stay valid because
 * each element shares ownership of its source.
 */
#include "UserPresetFile.h"

#include "XmlCheck.h"

#include <algorithm>
#include <cstring>

namespace velmor
{
namespace
{
constexpr const char* rootTag = "UserPresets";
constexpr const char* presetTag = "Preset";
constexpr const char* header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
// The framework's layout of a root with one child. makeStoredElement cuts off exactly these
// lengths, so the line ends and the two-space indent must match its output.
constexpr const char* wrapperOpen = "<UserPresets>\r\n  ";
constexpr const char* wrapperClose = "\r\n</UserPresets>\r\n";

bool isSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The framework's tag and attribute name characters; any byte of a multi-byte
// character counts as a letter.
bool isNameChar(char c) noexcept
{
    // char may be signed, which would make bytes from 0x80 up compare as negative.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           u == '_' || u == '-' || u == ':' || u == '.';
}

// Walks a document that isWellFormedXml has passed, with an explicit depth
// instead of recursion: comments and processing instructions count as white
// space, and a closing tag closes the innermost open element.
class Scanner
{
public:
    // base is where offsets count from, start where scanning begins; they differ by 3 when a byte
    // order mark is skipped.
    Scanner(const char* base, const char* start, const char* finish) : begin(base), p(start), end(finish) {}

    std::optional<std::vector<StoredElement>> read(const std::shared_ptr<const std::string>& source)
    {
        Tag root;
        // readTag does not take a document type declaration for a tag, so a file that has one
        // before the root is refused here.
        if (!skipSpace() || *p != '<' || !readTag(root) || root.name != rootTag)
            return std::nullopt;

        std::vector<StoredElement> elements;
        if (root.selfClosing)
            return elements;

        StoredElement current;
        int depth = 1;
        // depth counts open elements, the root being 1. A preset with a self-closing child goes to
        // 2, stays there for the child and returns to 1 at its closing tag, where it is recorded;
        // the root's own closing tag makes it 0 and ends the loop.
        while (depth > 0)
        {
            if (!skipSpace())
                return std::nullopt; // the document ends inside an element
            if (*p != '<')
            {
                // Text: nothing of it is kept at the top level.
                p = std::find(p, end, '<');
                continue;
            }
            if (p + 1 < end && p[1] == '/')
            {
                // The name is not compared; correctly paired tags are a precondition of the scan.
                p = std::find(p, end, '>');
                if (p == end)
                    return std::nullopt;
                ++p;
                if (--depth == 1)
                    finish(current, elements);
                continue;
            }
            if (startsWith("<![CDATA["))
            {
                // Skipped as a block, since a '<' or '>' inside it is plain text and would upset
                // the depth.
                if (!skipPast("]]>"))
                    return std::nullopt;
                continue;
            }

            const char* const tagStart = p;
            Tag tag;
            if (!readTag(tag))
                return std::nullopt;
            if (depth == 1)
            {
                current = {};
                current.isPreset = tag.name == presetTag;
                current.name = tag.nameAttribute;
                current.source = source;
                current.begin = static_cast<std::size_t>(tagStart - begin);
            }
            if (!tag.selfClosing)
                ++depth;
            else if (depth == 1)
                finish(current, elements);
        }
        return elements;
    }

private:
    struct Tag
    {
        std::string_view name;
        juce::String nameAttribute; // the decoded "name" attribute
        bool selfClosing = false;
    };

    // p already stands just past the final '>', so end is exclusive. The element is moved from,
    // which is why read resets current at each new one.
    void finish(StoredElement& element, std::vector<StoredElement>& elements) const
    {
        element.end = static_cast<std::size_t>(p - begin);
        elements.push_back(std::move(element));
    }

    bool startsWith(const char* text) const noexcept
    {
        const auto length = std::strlen(text);
        return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, text, length) == 0;
    }

    bool skipPast(const char* text) noexcept
    {
        const auto length = std::strlen(text);
        const auto* found = std::search(p, end, text, text + length);
        if (found == end)
            return false;
        p = found + length;
        return true;
    }

    // White space, comments and processing instructions (the XML declaration
    // among them). False when the input ends here or inside one of them.
    bool skipSpace() noexcept
    {
        for (;;)
        {
            while (p < end && isSpace(*p))
                ++p;
            if (p == end)
                return false;
            if (startsWith("<!--"))
            {
                // Stepping over the opening first keeps its own dashes from being taken for part
                // of the closing mark.
                p += 4;
                if (!skipPast("-->"))
                    return false;
                continue;
            }
            if (startsWith("<?"))
            {
                p += 2;
                if (!skipPast("?>"))
                    return false;
                continue;
            }
            return true;
        }
    }

    std::string_view readName() noexcept
    {
        const char* const start = p;
        while (p < end && isNameChar(*p))
            ++p;
        return {start, static_cast<std::size_t>(p - start)};
    }

    // A start tag from its '<' to its '>' or "/>".
    bool readTag(Tag& tag)
    {
        ++p;
        tag.name = readName();
        if (tag.name.empty())
        {
            // White space or a comment between '<' and the name is accepted; only a second empty
            // name fails.
            if (!skipSpace())
                return false;
            tag.name = readName();
            if (tag.name.empty())
                return false;
        }
        bool haveName = false;
        for (;;)
        {
            if (!skipSpace())
                return false;
            if (startsWith("/>"))
            {
                p += 2;
                tag.selfClosing = true;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                return true;
            }
            const auto attribute = readName();
            if (attribute.empty() || !skipSpace() || *p != '=')
                return false;
            ++p;
            if (!skipSpace())
                return false;
            if (*p != '"' && *p != '\'')
                return false;
            const char quote = *p++;
            const char* const valueStart = p;
            // Searching for the same quote lets a value contain '>', '/' or the other kind of
            // quote without ending the tag.
            p = std::find(p, end, quote);
            if (p == end)
                return false;
            if (attribute == "name" && !haveName)
            {
                haveName = true;
                tag.nameAttribute = decodeName(valueStart, p, quote);
            }
            ++p;
        }
    }

    // Plain text as it is; entities are decoded by the framework, by parsing a
    // tag that holds only this attribute.
    static juce::String decodeName(const char* valueStart, const char* valueEnd, char quote)
    {
        const auto length = static_cast<int>(valueEnd - valueStart);
        if (std::find(valueStart, valueEnd, '&') == valueEnd)
            return juce::String::fromUTF8(valueStart, length);
        // The value is wrapped in its original quote character, as it may contain the other kind
        // unescaped.
        const auto tag =
            juce::String("<x name=") + quote + juce::String::fromUTF8(valueStart, length) + quote + "/>";
        if (const auto xml = juce::parseXML(tag))
            return xml->getStringAttribute("name");
        return juce::String::fromUTF8(valueStart, length);
    }

    const char* const begin;
    const char* p;
    const char* const end;
};
} // namespace

std::optional<std::vector<StoredElement>> readUserPresetsText(const std::shared_ptr<const std::string>& text)
{
    if (text == nullptr)
        return std::nullopt;
    // Offsets belong to this string, not to the argument: after a UTF-16 conversion the two
    // differ, and the elements keep the converted copy alive.
    auto source = text;
    // The framework reads UTF-16 files too; they are read as their UTF-8 equivalent.
    if (text->size() >= 2 &&
        ((static_cast<unsigned char>((*text)[0]) == 0xff && static_cast<unsigned char>((*text)[1]) == 0xfe) ||
         (static_cast<unsigned char>((*text)[0]) == 0xfe && static_cast<unsigned char>((*text)[1]) == 0xff)))
        source = std::make_shared<const std::string>(
            juce::String::createStringFromData(text->data(), static_cast<int>(text->size())).toStdString());

    // Whole or not at all: a damaged file is never read as a shorter list.
    if (!isWellFormedXml(*source))
        return std::nullopt;
    const char* start = source->data();
    const char* finish = start + source->size();
    if (finish - start >= 3 && std::memcmp(start, "\xef\xbb\xbf", 3) == 0)
        start += 3;
    return Scanner(source->data(), start, finish).read(source);
}

std::string writeUserPresetsText(const std::vector<StoredElement>& elements)
{
    std::string text = header;
    if (elements.empty())
        return text + "<UserPresets/>\r\n";

    std::size_t size = text.size() + std::strlen(wrapperOpen) + std::strlen(wrapperClose);
    // The 4 is the line end and two spaces put before each element. As wrapperOpen already holds
    // one such gap, the reserve comes out 4 bytes larger than needed, not short.
    for (const auto& element : elements)
        size += element.end - element.begin + 4;
    text.reserve(size);
    text += "<UserPresets>";
    for (const auto& element : elements)
    {
        text += "\r\n  ";
        text += element.text();
    }
    text += wrapperClose;
    return text;
}

StoredElement makeStoredElement(const juce::ValueTree& preset)
{
    // Written as the only child of a root, the element comes out exactly as it
    // would inside the whole document.
    juce::XmlElement wrapper(rootTag);
    // release hands the new element to wrapper, which deletes it.
    wrapper.addChildElement(preset.createXml().release());
    auto text = std::make_shared<std::string>(
        wrapper.toString(juce::XmlElement::TextFormat().withoutHeader()).toStdString());
    // 17 bytes go in front and 18 behind: a wrapper text of 100 bytes leaves the range from 17 up
    // to 82.
    const auto openLength = std::strlen(wrapperOpen);
    const auto closeLength = std::strlen(wrapperClose);
    jassert(text->size() > openLength + closeLength && text->compare(0, openLength, wrapperOpen) == 0);

    StoredElement element;
    element.isPreset = preset.hasType(presetTag);
    element.name = preset.getProperty("name").toString();
    element.begin = openLength;
    element.end = text->size() - closeLength;
    element.source = std::move(text);
    return element;
}

juce::ValueTree parseStoredElement(const StoredElement& element)
{
    // The range covers one complete element, so it parses on its own; an invalid tree comes back
    // if it does not.
    const auto text = element.text();
    if (const auto xml = juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))))
        return juce::ValueTree::fromXml(*xml);
    return {};
}
} // namespace velmor
