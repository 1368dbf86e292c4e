/*
 * Holds the XML check to the verdicts of expat, an independent strict parser, so the rules are not
 * judged only by expectations written here. A table covers single rules, and a seeded generator
 * then damages real saved documents and requires both parsers to agree on each result. Further
 * tests cover the steps around the check: which bytes of a binary block count as text, and how
 * UTF-16 is converted. The last test goes through the processor and the two stores on a small
 * stack, where extremely deep nesting has to end as unreadable input.
 */
#include "StateTestSupport.h"

#include "presets/FavoritesStore.h"
#include "presets/UserPresetStore.h"
#include "presets/XmlCheck.h"

#include <expat.h>

#include <functional>
#include <random>

using namespace testing_support;

namespace
{
// Writes all opening tags, then all closing tags: nested(2) is <a><a></a></a>. The innermost
// element is empty, so the depth of the document is exactly the number passed in.
std::string nested(int depth, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Puts copies side by side, the counterpart to nested: the element count grows while the depth
// stays the same.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A strict parser's verdict, with this program's two extra rules: no document
// type declaration, and no deeper than maxXmlDepth.
bool expatAccepts(std::string_view text)
{
    // Filled in by the callbacks during the parse: depth is the number of elements open now,
    // deepest the highest value it reached. It is a local that outlives the parser, so the pointer
    // handed over stays valid for every callback.
    struct Seen
    {
        int depth = 0;
        int deepest = 0;
        bool doctype = false;
    } seen;
    // The encoding is given, so a declaration naming another one changes nothing.
    const auto parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &seen);
    // The handlers are lambdas without captures, since only those convert to the plain function
    // pointers a C library takes. They reach their state through the user data pointer.
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char*, const XML_Char**)
        {
            auto& s = *static_cast<Seen*>(data);
            // The count goes up before it is compared, so the root is at depth 1 and a document of
            // exactly maxXmlDepth levels still passes the final test.
            s.deepest = std::max(s.deepest, ++s.depth);
        },
        [](void* data, const XML_Char*) { --static_cast<Seen*>(data)->depth; });
    // Expat accepts document type declarations, so one is only noted here and turned into a
    // refusal once the parse is over.
    XML_SetStartDoctypeDeclHandler(parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                              int) { static_cast<Seen*>(data)->doctype = true; });
    // XML_TRUE marks this as the last piece of input. Without it a document that stops halfway
    // would count as merely waiting for more, and cut-off text would be accepted.
    const bool parsed =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return parsed && !seen.doctype && seen.deepest <= velmor::maxXmlDepth;
}

// Makes a failing case readable and exact: a byte 0xa6 is shown as \xa6. The backslash is escaped
// too, as \x5c, so a literal backslash cannot be mistaken for the start of an escape.
std::string printable(std::string_view text)
{
    std::string shown;
    for (const char c : text)
    {
        // Where char is signed, 0xa6 would be negative and would print as ffffffa6.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\')
            shown += c;
        else
            shown += juce::String::formatted("\\x%02x", u).toStdString();
    }
    return shown;
}

// Hosts may call from threads with far smaller stacks than a test's main thread.
void onSmallStack(std::function<void()> work)
{
    // Runs the work on a thread given a stack of 256 KiB, so a reader that recursed once per
    // nesting level would run out of it on the deep documents below.
    struct Worker : juce::Thread
    {
        explicit Worker(std::function<void()> w) : juce::Thread("small stack", 256 * 1024), job(std::move(w))
        {
        }
        void run() override { job(); }
        std::function<void()> job;
    } worker(std::move(work));
    ASSERT_TRUE(worker.startThread());
    // The jobs passed in capture the caller's locals by reference, so this waits for the thread,
    // for up to 60 seconds. A failed ASSERT here leaves this helper only, not the test that called
    // it.
    ASSERT_TRUE(worker.waitForThreadToExit(60000));
}
} // namespace

// Each case is checked against the strict parser too, so the table cannot
// drift from what XML means.
TEST(XmlCheck, agreesWithAStrictParserOnEachRule)
{
    // Both documents are built from the constant, so the two sides of the limit stay tested if its
    // value changes.
    const std::string deepest = nested(velmor::maxXmlDepth);
    const std::string tooDeep = nested(velmor::maxXmlDepth + 1);
    // The text is a std::string so that rows with a zero byte can give their length: "<a>x\0y</a>"
    // is 10 bytes long.
    struct Case
    {
        const char* what;
        std::string text;
        bool wellFormed;
    };
    // Some rows depend on arithmetic. The <b/> goes in at maxXmlDepth * 3 because "<a>" is three
    // characters, which places it inside the innermost element, one level past the limit. The
    // reference 4294967361 is 2^32 + 65, so a 32-bit counter that wrapped would take it for 'A'.
    // The sibling row has 1000 elements, all at depth 2.
    const Case cases[] = {
        {"empty root", "<a/>", true},
        {"declaration, comments and instructions round the root",
         "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\" standalone='no'?>\r\n<!-- c --><?p x?>"
         "<a/><!-- after --><?q?>\n",
         true},
        {"attributes, both quotes, spaces round '='", "<a x=\"1\" y = '2' z=\"'\" w='\"'></a >", true},
        {"predefined entities and character references",
         "<a t=\"&lt;&gt;&amp;&apos;&quot;&#65;&#x1F600;\">&lt;&#9;&#xD;&#x10FFFF;</a>", true},
        {"CDATA, comments and instructions in content", "<a><![CDATA[<b>&x;]]]]><!-- - --><?p?>t</a>", true},
        {"multi-byte text and names", "<\xc3\xa9 n=\"\xe2\x98\x85\">\xf0\x9f\x8e\xb9</\xc3\xa9>", true},
        {"at the depth limit", deepest, true},
        {"siblings do not nest", "<r>" + repeated("<a/><b x='1' />", 500) + "</r>", true},
        {"markup in comments, CDATA and instructions does not nest",
         "<r>" + repeated("<!-- <a> --><![CDATA[<a>]]><?p <a>?>", 200) + "</r>", true},
        {"'>' and '/>' inside attribute values", nested(velmor::maxXmlDepth, "<a x=\"/>\" y='>'>"), true},
        {"empty text", "", false},
        {"white space only", " \r\n", false},
        {"one level too deep", tooDeep, false},
        {"too deep by an empty element",
         nested(velmor::maxXmlDepth, "<a>", "</a>")
             .insert(static_cast<size_t>(velmor::maxXmlDepth) * 3, "<b/>"),
         false},
        {"document type declaration", "<!DOCTYPE a [<!ENTITY e \"<a></a>\">]><a>&e;</a>", false},
        {"plain document type declaration", "<!DOCTYPE a><a/>", false},
        {"ends inside a closing tag", "<a><b></b></a", false},
        {"ends inside an element", "<a><b></b>", false},
        {"ends inside an attribute value", "<a x=\"1", false},
        {"closing tag of another name", "<a><b></a></b>", false},
        {"nameless closing tag", "<a></>", false},
        {"two roots", "<a/><b/>", false},
        {"text after the root", "<a/>x", false},
        {"text before the root", "x<a/>", false},
        {"NUL in text", std::string("<a>x\0y</a>", 10), false},
        {"NUL after the root", std::string("<a/>\0", 5), false},
        {"forbidden control character", "<a>\x01</a>", false},
        {"stray byte 0xA6", "<a>\xa6</a>", false},
        {"overlong UTF-8", "<a>\xc0\xa6</a>", false},
        {"UTF-8 surrogate", "<a>\xed\xa0\x80</a>", false},
        {"non-character U+FFFE", "<a>\xef\xbf\xbe</a>", false},
        {"UTF-8 cut short", "<a>\xe2\x98</a>", false},
        {"undeclared entity", "<a>&nbsp;</a>", false},
        {"bare ampersand", "<a>a & b</a>", false},
        {"entity without semicolon", "<a>&amp</a>", false},
        {"reference to NUL", "<a>&#0;</a>", false},
        {"reference to a surrogate", "<a>&#xD800;</a>", false},
        {"reference past the last character", "<a>&#x110000;</a>", false},
        {"reference that wraps round 32 bits", "<a>&#4294967361;</a>", false},
        {"empty reference", "<a>&#;&#x;</a>", false},
        {"unquoted attribute", "<a x=1/>", false},
        {"attribute without value", "<a x/>", false},
        {"attributes without space between", "<a x=\"1\"y=\"2\"/>", false},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", false},
        {"'<' in an attribute value", "<a x=\"<\"/>", false},
        {"']]>' in text", "<a>]]></a>", false},
        {"'--' inside a comment", "<a><!-- a -- b --></a>", false},
        {"comment ending in '--->'", "<a><!-- a ---></a>", false},
        {"unterminated comment", "<a/><!-- ", false},
        {"unterminated CDATA", "<a><![CDATA[x</a>", false},
        {"CDATA outside the root", "<![CDATA[x]]><a/>", false},
        {"declaration not at the start", " <?xml version=\"1.0\"?><a/>", false},
        {"declaration without version", "<?xml encoding=\"UTF-8\"?><a/>", false},
        {"reserved instruction target", "<a><?XML x?></a>", false},
        {"name starting with a digit", "<1a/>", false},
        {"space after '<'", "< a/>", false},
    };
    for (const auto& c : cases)
    {
        // EXPECT and not ASSERT, so one wrong row does not hide the others, and the two messages
        // tell whether the check or the table's own expectation is off.
        EXPECT_EQ(velmor::isWellFormedXml(c.text), c.wellFormed) << c.what;
        EXPECT_EQ(expatAccepts(c.text), c.wellFormed) << "strict parser: " << c.what;
    }
    // The parsing function has to apply the same limit as the check: a tree at the limit, a null
    // pointer one level past it.
    EXPECT_NE(velmor::parseCheckedXml(deepest), nullptr);
    EXPECT_EQ(velmor::parseCheckedXml(tooDeep), nullptr);
}

TEST(XmlCheck, checksTheTextThatTheFrameworkWouldParse)
{
    // Builds a block of two four-byte integers followed by the text. The length is a separate
    // argument so that it can disagree with the number of bytes actually written.
    const auto block = [](const std::string& text, int length)
    {
        juce::MemoryOutputStream out;
        out.writeInt(0x21324356);
        out.writeInt(length);
        out.write(text.data(), text.size());
        return out.getMemoryBlock();
    };
    const auto parsed = [](const juce::MemoryBlock& b)
    { return velmor::checkedXmlFromBinary(b.getData(), static_cast<int>(b.getSize())) != nullptr; };
    // The length counts the text only; the zero after it and any data beyond are not part of it.
    EXPECT_TRUE(parsed(block(std::string("<a/>\0trailing", 13), 4)));
    // Here the length of 5 takes in the zero byte, which makes it part of the text, and a zero
    // byte is not allowed in XML.
    EXPECT_FALSE(parsed(block(std::string("<a/>\0", 5), 5)));
    // The first five characters are "<a></", which ends inside the closing tag.
    EXPECT_FALSE(parsed(block("<a></a>", 5)));   // cut short by its length
    EXPECT_TRUE(parsed(block("<a></a>", 1000))); // a length past the block's end reads to the end
    // A length of zero leaves an empty text, which has no root element. The next line claims four
    // bytes where none follow, and that must fail as well.
    EXPECT_FALSE(parsed(block("<a/>", 0)));
    EXPECT_FALSE(parsed(block("", 4)));

    // A UTF-16 file is read as its UTF-8 text.
    const auto utf16Text = juce::String::fromUTF8("<a n=\"\xe2\x98\x85\"/>");
    // The text is assembled by hand as little-endian UTF-16 with its byte order mark: the star,
    // U+2605, becomes the bytes 05 26.
    std::string utf16 = "\xff\xfe";
    // The pointer advances by whole characters while the body writes a single 16-bit unit, so the
    // sample text has to stay within characters that take one unit each, as it does here.
    for (auto p = utf16Text.toUTF16(); !p.isEmpty(); ++p)
    {
        const auto unit = static_cast<unsigned>(*p.getAddress());
        utf16 += static_cast<char>(unit & 0xff);
        utf16 += static_cast<char>(unit >> 8);
    }
    const auto xml = velmor::parseCheckedXml(utf16);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("n"), juce::String::fromUTF8("\xe2\x98\x85"));
}

namespace
{
// Damage aimed at the grammar: bytes and pieces that mean something to a
// parser, put where they may or may not belong.
std::string mutate(std::string text, std::mt19937& rng)
{
    // The last entry is empty and stands for a zero byte, which a C string cannot carry; the edits
    // below test for the empty piece and put in '\0' instead.
    static const char* const pieces[] = {"<",
                                         ">",
                                         "</",
                                         "/>",
                                         "&",
                                         ";",
                                         "#",
                                         "x",
                                         "=",
                                         "\"",
                                         "'",
                                         " ",
                                         "\r\n",
                                         "?",
                                         "!",
                                         "-",
                                         "[",
                                         "]",
                                         "&amp;",
                                         "&lt;",
                                         "&#65;",
                                         "&#x0;",
                                         "&#xFFFE;",
                                         "&#99999999999;",
                                         "&nbsp;",
                                         "<!--",
                                         "-->",
                                         "--",
                                         "<![CDATA[",
                                         "]]>",
                                         "<?",
                                         "?>",
                                         "<?xml version=\"1.0\"?>",
                                         "<!DOCTYPE a>",
                                         "<a>",
                                         "</a>",
                                         "<a/>",
                                         "\xa6",
                                         "\xc3\xa9",
                                         "\xc3",
                                         "\xed\xa0\x80",
                                         "\xef\xbf\xbe",
                                         "\xf4\x90\x80\x80",
                                         "\x01",
                                         "\t",
                                         "" /* a zero byte */};
    // Gives a number from 0 to n - 1, with n == 0 answered first to avoid a division by zero. The
    // output of mt19937 is fixed by the C++ standard, while that of the library's distributions is
    // not, so a plain remainder gives the same edits everywhere.
    const auto below = [&](std::size_t n) { return n == 0 ? std::size_t{0} : std::size_t{rng()} % n; };
    // Makes one to three edits: a start value of 2 is lowered to 1 and then 0, which runs the body
    // twice.
    for (int edits = 1 + static_cast<int>(below(3)); --edits >= 0;)
    {
        // The position may equal the size, meaning the end of the text. Position, piece and kind
        // of edit are drawn in this order even when the piece goes unused; changing the draws
        // would change every later case for the same seed.
        const auto at = below(text.size() + 1);
        const auto piece = std::string_view(pieces[below(std::size(pieces))]);
        switch (below(5))
        {
        case 0:
            text.insert(at, piece.empty() ? std::string(1, '\0') : std::string(piece));
            break;
        case 1:
            // An overwrite needs an existing character, so at the end of the text, or in an empty
            // one, this edit does nothing.
            if (at < text.size())
                text[at] = piece.empty() ? '\0' : piece[0];
            break;
        case 2:
            // Removes up to 11 bytes; erase stops at the end of the text by itself if fewer are
            // left.
            text.erase(at, below(12));
            break;
        case 3:
            // Repeats up to 39 bytes in place, which can double an attribute or a tag. substr
            // returns a copy, so the text is not read while it is being changed.
            text.insert(at, text.substr(at, below(40)));
            break;
        default:
            // Cuts the text at the position, possibly to nothing; later edits still work on an
            // empty text.
            text.resize(at);
            break;
        }
    }
    return text;
}
} // namespace

// Seeded damage to documents of every kind we read: the check must say
// exactly what the strict parser says, every time.
TEST(XmlCheck, agreesWithAStrictParserOnDamagedDocuments)
{
    // Declared before the processor and the store, so it is destroyed after both of them.
    const ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    setDistinctiveValues(processor, 0.4f);
    const auto state = saveState(processor);
    // The name contains characters that have to be escaped in XML, so the saved file gives the
    // generator entity references to damage.
    ASSERT_TRUE(processor.getUserPresets().savePreset("One & <Two>"));
    FavoritesStore favorites;
    favorites.toggleFavorite("Init");
    std::string presets, favourites;
    ASSERT_EQ(platform::readWholeFile(settings.file("UserPresets.xml"), presets), platform::ReadResult::ok);
    ASSERT_EQ(platform::readWholeFile(settings.file("Favorites.xml"), favourites), platform::ReadResult::ok);
    // The saved state is binary: the offset of 8 skips the two leading integers, and taking 9 off
    // the size also drops the zero byte at the end, which leaves the XML text alone.
    const std::string seeds[] = {
        std::string(static_cast<const char*>(state.getData()) + 8, state.getSize() - 9),
        presets,
        favourites,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmorWindow scale=\"1.0\"/>\r\n",
        "\xef\xbb\xbf<?xml version='1.0'?><!-- c --><r a='&amp;&#x41;' b=\"\xe2\x98\x85\"><x><![CDATA[<y>]]>"
        "</x><?p d?>t&lt;</r><!-- end -->",
    };

    // The fixed seed makes every run produce the same texts, so a reported case number can be
    // reproduced.
    std::mt19937 rng(20270102);
    int wellFormed = 0;
    constexpr int cases = 100000;
    for (int i = 0; i < cases; ++i)
    {
        // The five seeds take turns, so each of them is damaged 20000 times.
        const auto text = mutate(seeds[static_cast<size_t>(i) % std::size(seeds)], rng);
        const bool expected = expatAccepts(text);
        // Stops at the first disagreement, since the case number and the escaped text are enough
        // to study it.
        ASSERT_EQ(velmor::isWellFormedXml(text), expected) << "case " << i << ": " << printable(text);
        wellFormed += expected ? 1 : 0;
    }
    // Both verdicts must be common, or one side of the rule goes untested.
    EXPECT_GT(wellFormed, cases / 20);
    // With 100000 cases, the accepted ones must number more than 5000 and fewer than 95000.
    EXPECT_LT(wellFormed, cases - cases / 20);
}

// Documents nested tens of thousands deep, read on a small stack: each reader
// treats them as unreadable instead of running out of stack.
TEST(XmlCheck, deeplyNestedInputFromOutsideIsUnreadable)
{
    const ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    setParameter(processor, "cutoff", 640.0f);
    // This is the state that must survive the refused restore below, byte for byte.
    const auto before = saveState(processor);

    juce::MemoryBlock deepState;
    {
        const auto text = "<VelmorState>" + nested(30000, "<PARAMS>", "</PARAMS>") + "</VelmorState>";
        // The inner scope matters: the stream may reserve more room than it uses and trims the
        // block to the written size when it is destroyed, so deepState is exact only after the
        // closing brace.
        juce::MemoryOutputStream out(deepState, false);
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(text.size()));
        out.write(text.data(), text.size());
        // The zero byte after the text is not included in the length written above.
        out.writeByte(0);
    }
    onSmallStack([&] { restoreState(processor, deepState); });
    EXPECT_EQ(saveState(processor), before);

    const auto presetsFile = settings.file("UserPresets.xml");
    const auto deepPresets =
        "<UserPresets>" + nested(50000, "<Preset name=\"x\">", "</Preset>") + "</UserPresets>";
    // The file has to be in place before the store is created in the job below.
    ASSERT_TRUE(presetsFile.replaceWithText(deepPresets));
    onSmallStack(
        [&]
        {
            // The store is created inside the job, so whatever its constructor reads is read on
            // the small stack too.
            const UserPresetStore store(processor.getStateGuard());
            EXPECT_TRUE(store.getPresetNames().isEmpty());
        });
    // Unreadable, so kept aside before anything could overwrite it.
    EXPECT_EQ(settings.file("UserPresets.xml.bak").loadFileAsString(), juce::String(deepPresets));

    // The favorites file gets 100000 levels below its root, and its store must come up with an
    // empty list.
    ASSERT_TRUE(
        settings.file("Favorites.xml").replaceWithText("<Favorites>" + nested(100000) + "</Favorites>"));
    onSmallStack(
        [&]
        {
            const FavoritesStore favorites;
            EXPECT_TRUE(favorites.getNames().isEmpty());
        });
}
