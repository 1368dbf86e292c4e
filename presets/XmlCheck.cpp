/*
 * Checks in one forward pass that text is strictly well-formed XML in UTF-8, and hands only text
 * that passed to JUCE's parser. A Checker moves one position, `at`, over the input: document()
 * takes byte order mark, declaration, root element and whatever surrounds it in file order, and
 * the first false ends the whole check. Each parsing method starts where the one before stopped,
 * so their order is the grammar. Long plain ASCII runs go through a byte table, everything else
 * through next(), which decodes and validates one character. The functions at the end wrap this
 * for plain text, UTF-16 input and JUCE's binary state blocks.
 */
#include "XmlCheck.h"

#include <array>
#include <unordered_set>

namespace velmor
{
namespace
{
// Lies above 0x10ffff, so every character test below answers false for it and callers may pass the
// result of next() straight to them.
constexpr char32_t invalid = 0xffffffff;

constexpr bool isSpace(char32_t c) noexcept
{
    return c == 0x20 || c == 0x09 || c == 0x0d || c == 0x0a;
}

// The characters XML allows anywhere.
constexpr bool isXmlChar(char32_t c) noexcept
{
    // Leaves out the other control characters, the surrogates 0xd800 to 0xdfff, and 0xfffe and
    // 0xffff.
    return c == 0x09 || c == 0x0a || c == 0x0d || (c >= 0x20 && c <= 0xd7ff) ||
           (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

// XML's name characters, without U+FEFF (a byte order mark out of place), which
// the older tables of strict parsers leave out.
constexpr bool isNameStart(char32_t c) noexcept
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    if (c == 0xfeff)
        return false;
    return (c >= 0xc0 && c <= 0xd6) || (c >= 0xd8 && c <= 0xf6) || (c >= 0xf8 && c <= 0x2ff) ||
           (c >= 0x370 && c <= 0x37d) || (c >= 0x37f && c <= 0x1fff) || (c >= 0x200c && c <= 0x200d) ||
           (c >= 0x2070 && c <= 0x218f) || (c >= 0x2c00 && c <= 0x2fef) || (c >= 0x3001 && c <= 0xd7ff) ||
           (c >= 0xf900 && c <= 0xfdcf) || (c >= 0xfdf0 && c <= 0xfffd) || (c >= 0x10000 && c <= 0xeffff);
}

// Digits, '-', '.' and the combining marks may continue a name but not begin one: "a1" is a name,
// "1a" is not.
constexpr bool isNameChar(char32_t c) noexcept
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xb7 ||
           (c >= 0x300 && c <= 0x36f) || (c >= 0x203f && c <= 0x2040);
}

// Byte classes for the fast path over plain ASCII, which is nearly all of a
// real file: bits of what each byte may be without a closer look.
enum ByteClass : unsigned char
{
    // ']' is left out so that characterData() stops there and can look for "]]>".
    plainText = 1,  // character data: any allowed ASCII but '<', '&' and ']'
    // Both quotes are left out because the table does not know which of them opened the value;
    // attributeValue() decides.
    plainValue = 2, // attribute value: any allowed ASCII but '<', '&' and both quotes
    nameByte = 4    // an ASCII name character
};

constexpr std::array<unsigned char, 256> makeByteClasses()
{
    std::array<unsigned char, 256> classes{};
    // Entries from 0x80 up stay 0, so skipPlain() stops at every non-ASCII byte and next() gets to
    // validate the sequence.
    for (int b = 0; b < 0x80; ++b)
    {
        const auto c = static_cast<char32_t>(b);
        unsigned char bits = 0;
        if (isXmlChar(c) && c != '<' && c != '&')
        {
            if (c != ']')
                bits |= plainText;
            if (c != '"' && c != '\'')
                bits |= plainValue;
        }
        if (isNameChar(c))
            bits |= nameByte;
        classes[static_cast<std::size_t>(b)] = bits;
    }
    return classes;
}

constexpr auto byteClasses = makeByteClasses();

// Good for one pass over one text: `at` is never reset, and the names it keeps are views into the
// input, which must outlive it.
class Checker
{
public:
    explicit Checker(std::string_view input) noexcept : text(input) {}

    bool document()
    {
        if (startsWith("\xef\xbb\xbf"))
            at += 3;
        // The character after "<?xml" decides: "<?xml version" is a declaration, while
        // "<?xml-stylesheet" is an ordinary processing instruction and is left to misc().
        if (startsWith("<?xml") && (at + 5 >= text.size() || isSpace(byte(at + 5)) || byte(at + 5) == '?'))
        {
            if (!xmlDeclaration())
                return false;
        }
        if (!misc())
            return false;
        // Text before the root fails here. A "<!DOCTYPE" gets past this test but fails in
        // element(), since '!' cannot start a name; so no document with a DTD is accepted.
        if (at >= text.size() || text[at] != '<')
            return false;
        ++at;
        if (!element())
            return false;
        // Only blanks, comments and processing instructions may follow the root; a second root or
        // stray text leaves `at` short of the end.
        return misc() && at == text.size();
    }

private:
    char32_t byte(std::size_t i) const noexcept { return static_cast<unsigned char>(text[i]); }

    bool startsWith(std::string_view prefix) const noexcept
    {
        // compare() throws when `at` is past the end, so every step must keep `at` <= text.size().
        // At the end itself, or with too few bytes left, this is simply false.
        return text.compare(at, prefix.size(), prefix) == 0;
    }

    // The character at `at`, moving past it; `invalid` for broken UTF-8 and for
    // characters XML forbids. Overlong forms and surrogates are broken UTF-8.
    char32_t next() noexcept
    {
        if (at >= text.size())
            return invalid;
        const char32_t first = byte(at);
        if (first < 0x80)
        {
            ++at;
            return isXmlChar(first) ? first : invalid;
        }
        std::size_t length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        // 0xc0 and 0xc1 could only begin overlong forms, and 0xf5 and above only values beyond
        // 0x10ffff, so neither is accepted as a first byte.
        if (first >= 0xc2 && first <= 0xdf)
        {
            length = 2;
            c = first & 0x1f;
            minimum = 0x80;
        }
        else if (first >= 0xe0 && first <= 0xef)
        {
            length = 3;
            c = first & 0x0f;
            minimum = 0x800;
        }
        else if (first >= 0xf0 && first <= 0xf4)
        {
            length = 4;
            c = first & 0x07;
            minimum = 0x10000;
        }
        else
            return invalid;
        // Must come before the loop, which reads the following bytes without a bounds check of its
        // own.
        if (text.size() - at < length)
            return invalid;
        for (std::size_t i = 1; i < length; ++i)
        {
            const auto continuation = byte(at + i);
            if ((continuation & 0xc0) != 0x80)
                return invalid;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20ac,
            // the euro sign.
            c = (c << 6) | (continuation & 0x3f);
        }
        // E0 80 80 decodes to 0, below the minimum 0x800, and is refused as overlong; ED A0 80
        // decodes to the surrogate 0xd800 and is refused by isXmlChar(). `at` has not moved in
        // either case.
        if (c < minimum || !isXmlChar(c))
            return invalid;
        at += length;
        return c;
    }

    char32_t peek() noexcept
    {
        const auto here = at;
        const auto c = next();
        at = here;
        return c;
    }

    // Tells whether there was any white space, for the places where at least one blank is
    // required.
    bool skipSpace() noexcept
    {
        const auto start = at;
        while (at < text.size() && isSpace(byte(at)))
            ++at;
        return at > start;
    }

    // Moves only on a match, so a caller can try one character and go on to an alternative.
    bool expect(char c) noexcept
    {
        if (at < text.size() && text[at] == c)
        {
            ++at;
            return true;
        }
        return false;
    }

    // On success `at` is on the first character after the name and `result` is a view into the
    // text. After a failure `at` may have moved, so callers give up rather than try something
    // else.
    bool name(std::string_view& result) noexcept
    {
        const auto start = at;
        if (!isNameStart(next()))
            return false;
        for (;;)
        {
            // Alternates fast and careful steps: in "naïve=" the table takes "na", next() takes
            // the ï, the table takes "ve", and the '=' read by next() is put back.
            skipPlain(nameByte);
            const auto here = at;
            if (!isNameChar(next()))
            {
                at = here;
                break;
            }
        }
        result = text.substr(start, at - start);
        return true;
    }

    // Moves past the bytes of one class; the rest is left to the careful path.
    void skipPlain(ByteClass byteClass) noexcept
    {
        while (at < text.size() && (byteClasses[byte(at)] & byteClass) != 0)
            ++at;
    }

    // XML allows blanks on both sides of the '='.
    bool equalsSign() noexcept
    {
        skipSpace();
        if (!expect('='))
            return false;
        skipSpace();
        return true;
    }

    // A quoted value of the XML declaration, every character passing `allowed`.
    template <typename Allowed> bool declarationValue(std::string_view& value, Allowed&& allowed) noexcept
    {
        // The value ends at the same quote that opened it; the other kind is handed to `allowed`
        // like any character. `allowed` also gets the position within the value, for rules about
        // the first character.
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return false;
        const char quote = text[at++];
        const auto start = at;
        for (; at < text.size() && text[at] != quote; ++at)
            if (!allowed(text[at], at - start))
                return false;
        if (at >= text.size())
            return false;
        value = text.substr(start, at - start);
        ++at;
        return true;
    }

    // Expects `at` on the "<?xml" that document() has matched. The version is required, and
    // encoding and standalone may follow only in that order.
    bool xmlDeclaration() noexcept
    {
        at += 5;
        std::string_view value;
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        if (!skipSpace() || !startsWith("version"))
            return false;
        at += 7;
        if (!equalsSign() || !declarationValue(value,
                                               [&](char c, std::size_t) {
                                                   return letter(c) || digit(c) || c == '_' || c == '.' ||
                                                          c == ':' || c == '-';
                                               }))
            return false;
        // Remembers whether a blank came before the next item: version="1.0"encoding="UTF-8" has
        // none, so the encoding is not taken and the test for "?>" fails.
        bool space = skipSpace();
        if (space && startsWith("encoding"))
        {
            at += 8;
            // An encoding name starts with a letter, so "UTF-8" passes and "8859-1" does not; the
            // empty value, for which the lambda never runs, is refused separately.
            if (!equalsSign() ||
                !declarationValue(
                    value, [&](char c, std::size_t i)
                    { return letter(c) || (i > 0 && (digit(c) || c == '.' || c == '_' || c == '-')); }) ||
                value.empty())
                return false;
            space = skipSpace();
        }
        if (space && startsWith("standalone"))
        {
            at += 10;
            // Any character may pass here because the whole value is compared right after.
            if (!equalsSign() || !declarationValue(value, [](char, std::size_t) { return true; }) ||
                (value != "yes" && value != "no"))
                return false;
            skipSpace();
        }
        if (!startsWith("?>"))
            return false;
        at += 2;
        return true;
    }

    // White space, comments and processing instructions, before and after the root.
    bool misc() noexcept
    {
        // Stops without failing at anything else, including the end of the input; document()
        // judges what it finds there.
        for (;;)
        {
            skipSpace();
            if (startsWith("<!--"))
            {
                at += 4;
                if (!comment())
                    return false;
            }
            else if (startsWith("<?"))
            {
                at += 2;
                if (!processingInstruction())
                    return false;
            }
            else
                return true;
        }
    }

    // From after "<!--" to past "-->"; "--" may not appear inside.
    bool comment() noexcept
    {
        for (;;)
        {
            // The first "--" has to be the end of the comment, so "a--b" fails and so does an
            // ending of "--->". Unclosed comments fail when next() reaches the end of the input.
            if (startsWith("--"))
            {
                at += 2;
                return expect('>');
            }
            if (next() == invalid)
                return false;
        }
    }

    // From after "<?" to past "?>". The target "xml" (in any case) is reserved
    // for the declaration at the very start.
    bool processingInstruction() noexcept
    {
        std::string_view target;
        if (!name(target))
            return false;
        // Setting bit 0x20 turns an ASCII capital into its small letter. The size test comes
        // first, which keeps the indexes in range and lets longer targets such as "xml-stylesheet"
        // through.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
            (target[2] | 0x20) == 'l')
            return false;
        if (startsWith("?>"))
        {
            at += 2;
            return true;
        }
        // A target not closed at once must be separated from its data by a blank.
        if (!skipSpace())
            return false;
        for (;;)
        {
            if (startsWith("?>"))
            {
                at += 2;
                return true;
            }
            if (next() == invalid)
                return false;
        }
    }

    // From after "&" to past ";".
    bool reference() noexcept
    {
        if (expect('#'))
        {
            // Only a small 'x' marks hexadecimal; in "&#X41;" the 'X' is then refused as a digit.
            const bool hex = expect('x');
            char32_t value = 0;
            std::size_t digits = 0;
            for (; at < text.size() && text[at] != ';'; ++at, ++digits)
            {
                const char c = text[at];
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0)
                    return false;
                // Saturates above the largest character, so long numbers cannot wrap round.
                value = value > 0x10ffff ? value : value * (hex ? 16 : 10) + static_cast<char32_t>(d);
            }
            // "&#x41;" gives 4, then 4 * 16 + 1 = 65, and passes. "&#;" has no digits, and "&#0;"
            // and "&#xD800;" name characters XML forbids, so a reference cannot bring in what
            // next() would refuse.
            return digits > 0 && expect(';') && isXmlChar(value);
        }
        std::string_view entity;
        if (!name(entity) || !expect(';'))
            return false;
        // These five are predefined by XML; others would need a DTD, which is not accepted.
        return entity == "lt" || entity == "gt" || entity == "amp" || entity == "apos" || entity == "quot";
    }

    // From after the start tag's "<" to the end of its element.
    bool element()
    {
        // Nesting is kept in `open` instead of by recursion, so deep input cannot use up the call
        // stack. open[0] to open[depth - 1] are the names of the elements not yet closed,
        // outermost first.
        int depth = 0;
        for (;;)
        {
            // A start tag.
            std::string_view tagName;
            if (!name(tagName))
                return false;
            bool empty = false;
            if (!attributes(empty))
                return false;
            // Keeps the index into `open` in range. It comes before the test for an empty element,
            // so even "<a/>" is refused inside maxXmlDepth open elements.
            if (depth == maxXmlDepth)
                return false;
            if (!empty)
                open[static_cast<std::size_t>(depth++)] = tagName;
            // Reached with depth 0 only when the root itself is empty, as in "<a/>"; an empty
            // child leaves its parent open.
            if (depth == 0)
                return true;

            // Content, up to the next start tag or the end of the root.
            for (;;)
            {
                // On success `at` is on a '<', which the branches below rely on.
                if (!characterData())
                    return false;
                if (startsWith("</"))
                {
                    at += 2;
                    std::string_view closing;
                    // An end tag must name the innermost open element, so "<a><b></a>" fails.
                    // depth is at least 1 throughout this loop.
                    if (!name(closing) || closing != open[static_cast<std::size_t>(depth - 1)])
                        return false;
                    skipSpace();
                    if (!expect('>'))
                        return false;
                    if (--depth == 0)
                        return true;
                }
                else if (startsWith("<!--"))
                {
                    at += 4;
                    if (!comment())
                        return false;
                }
                else if (startsWith("<![CDATA["))
                {
                    at += 9;
                    if (!cdata())
                        return false;
                }
                else if (startsWith("<?"))
                {
                    at += 2;
                    if (!processingInstruction())
                        return false;
                }
                else
                {
                    ++at; // '<' of a start tag, or of markup that name() refuses
                    break;
                }
            }
        }
    }

    // Text up to the next '<'; false at the end of the input, inside an element.
    bool characterData() noexcept
    {
        // A ']' that does not begin "]]>" is taken by next() like any other character; XML forbids
        // "]]>" in text outside CDATA.
        for (;;)
        {
            skipPlain(plainText);
            if (at >= text.size())
                return false;
            const char c = text[at];
            if (c == '<')
                return true;
            if (c == '&')
            {
                ++at;
                if (!reference())
                    return false;
            }
            else if (c == ']' && startsWith("]]>"))
                return false;
            else if (next() == invalid)
                return false;
        }
    }

    // From after "<![CDATA[" to past "]]>".
    bool cdata() noexcept
    {
        // Moves one character at a time so that "]]]>" ends properly: the first ']' is content and
        // the other three characters close the section. '<' and '&' have no meaning here.
        for (;;)
        {
            if (startsWith("]]>"))
            {
                at += 3;
                return true;
            }
            if (next() == invalid)
                return false;
        }
    }

    // The attributes of a start tag and its end, "/>" (empty) or ">".
    bool attributes(bool& empty)
    {
        // Attribute names must be unique within a tag. The first 16 are compared one by one in
        // `seen`, without hashing; from the 17th on a set takes over, so a tag with thousands of
        // attributes does not cost quadratic time.
        std::size_t count = 0;
        std::unordered_set<std::string_view> many;
        for (;;)
        {
            // A blank is required before each attribute but not before the tag's end: a="1"b="2"
            // fails, a="1"/> passes.
            const bool space = skipSpace();
            if (startsWith("/>"))
            {
                at += 2;
                // Set only for "/>" and untouched for ">", so the caller must start it as false.
                empty = true;
                return true;
            }
            if (expect('>'))
                return true;
            std::string_view attribute;
            if (!space || !name(attribute) || !equalsSign() || !attributeValue())
                return false;
            if (count < seen.size())
            {
                for (std::size_t i = 0; i < count; ++i)
                    if (seen[i] == attribute)
                        return false;
                seen[count] = attribute;
            }
            else
            {
                // Runs once, at the 17th attribute, when `seen` is full; the set then holds all
                // earlier names and is never empty again in this tag.
                if (many.empty())
                    many.insert(seen.begin(), seen.end());
                if (!many.insert(attribute).second)
                    return false;
            }
            ++count;
        }
    }

    bool attributeValue() noexcept
    {
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return false;
        const char quote = text[at++];
        for (;;)
        {
            // Stops at either quote; the one that did not open the value, as the apostrophe in
            // "it's", goes on through next() as content.
            skipPlain(plainValue);
            if (at >= text.size())
                return false;
            const char c = text[at];
            if (c == quote)
            {
                ++at;
                return true;
            }
            if (c == '<')
                return false;
            if (c == '&')
            {
                ++at;
                if (!reference())
                    return false;
            }
            else if (next() == invalid)
                return false;
        }
    }

    const std::string_view text;
    std::size_t at = 0;
    std::array<std::string_view, maxXmlDepth> open{};
    // Kept between tags to save clearing it each time; only the entries below the current tag's
    // count are valid, the rest may be left from an earlier tag.
    std::array<std::string_view, 16> seen{};
};

// Neither 0xff nor 0xfe can occur in UTF-8, so these marks cannot be mistaken for the start of a
// UTF-8 document.
bool hasUtf16ByteOrderMark(std::string_view bytes) noexcept
{
    return bytes.size() >= 2 &&
           ((bytes[0] == '\xff' && bytes[1] == '\xfe') || (bytes[0] == '\xfe' && bytes[1] == '\xff'));
}
} // namespace

bool isWellFormedXml(std::string_view text) noexcept
{
    try
    {
        return Checker(text).document();
    }
    catch (...)
    {
        return false; // only the set for many attributes can throw
    }
}

// Without a UTF-16 mark the bytes are copied unchanged and not validated; that is left to
// isWellFormedXml().
std::string asUtf8Document(std::string_view bytes)
{
    if (!hasUtf16ByteOrderMark(bytes))
        return std::string(bytes);
    return juce::String::createStringFromData(bytes.data(), static_cast<int>(bytes.size())).toStdString();
}

std::unique_ptr<juce::XmlElement> parseCheckedXml(std::string_view bytes)
{
    // Goes round once at most, since the converted text is UTF-8 and cannot begin with a UTF-16
    // mark. The check then runs on the same text that is parsed.
    if (hasUtf16ByteOrderMark(bytes))
        return parseCheckedXml(asUtf8Document(bytes));
    if (!isWellFormedXml(bytes))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size())));
}

std::unique_ptr<juce::XmlElement> checkedXmlFromBinary(const void* data, int sizeInBytes)
{
    // Exactly the text that getXmlFromBinary would read is checked.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != 0x21324356)
        return nullptr;
    // The block is an 8-byte header, whose second half is the text length, followed by the text. A
    // length above the range of int turns negative here and is refused below.
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return nullptr;
    // The stated length is capped by the bytes really there: in a block of 108 bytes a length of
    // 90 reads 90, and a length of 500 reads 100.
    const auto text = std::string_view(static_cast<const char*>(data) + 8,
                                       static_cast<std::size_t>(juce::jmin(sizeInBytes - 8, length)));
    if (!isWellFormedXml(text))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
}
} // namespace velmor
