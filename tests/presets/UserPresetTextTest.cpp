// The user preset file's text, read element by element, against the framework's
// own parser and writer.
#include "presets/UserPresetFile.h"

#include <gtest/gtest.h>

namespace
{
// Each test string is copied into its own shared, immutable buffer. The callers pass the result as
// a temporary, so after the call the text lives on only if something returned by the reader holds
// the pointer.
std::shared_ptr<const std::string> shared(const std::string& text)
{
    return std::make_shared<const std::string>(text);
}

// What the framework makes of the same text: the "name" of each "Preset"
// child, or nothing when it is no readable "UserPresets" document.
std::optional<juce::StringArray> frameworkReading(const std::string& text)
{
    // The size is passed along with the bytes, so the conversion is handed the whole text, zero
    // bytes included. A byte order mark at the start decides whether the bytes are taken as UTF-16
    // or UTF-8.
    const auto xml =
        juce::parseXML(juce::String::createStringFromData(text.data(), static_cast<int>(text.size())));
    if (xml == nullptr)
        return std::nullopt;
    const auto tree = juce::ValueTree::fromXml(*xml);
    // Type names compare case-sensitively, so a root named "userpresets" gives nothing here, just
    // as a failed parse does.
    if (!tree.isValid() || !tree.hasType("UserPresets"))
        return std::nullopt;
    juce::StringArray names;
    // Only direct children of the root are visited. A "Preset" without a name still adds an entry,
    // an empty string, so the list length stays equal to the number of presets.
    for (const auto& child : tree)
        if (child.hasType("Preset"))
            names.add(child.getProperty("name").toString());
    return names;
}

// Gives the reader's result the same shape as frameworkReading, so the two optionals can be
// compared directly. Elements of another type, such as <Other name="Not a preset"/>, are dropped
// here because the framework side drops them too.
std::optional<juce::StringArray> storeReading(const std::string& text)
{
    const auto elements = velmor::readUserPresetsText(shared(text));
    if (!elements)
        return std::nullopt;
    juce::StringArray names;
    for (const auto& element : *elements)
        if (element.isPreset)
            names.add(element.name);
    return names;
}
} // namespace

// A well-formed document is read exactly as the framework reads it; anything
// else is unreadable as a whole, also where the framework would read a part.
TEST(UserPresetText, readsWellFormedFilesAsTheFrameworkDoesAndNothingElse)
{
    // The expected lists come from the framework at run time and are not written down here. For
    // example, <Preset/><preset name="lower case"/> gives one empty name, because "preset" is
    // another type, and the entity row decodes to &<>"'AB. Names inside comments or CDATA must not
    // show up as presets.
    const char* const wellFormed[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?><UserPresets><Preset name="A"><PARAMS/></Preset></UserPresets>)",
        "<UserPresets/>",
        "<UserPresets></UserPresets>",
        "\xef\xbb\xbf<UserPresets><Preset name=\"Bom\"/></UserPresets>",
        R"(<!-- note --><?pi x?><UserPresets/><!-- after -->)",
        R"(<UserPresets><!-- <Preset name="Hidden"/> --><Preset name='Single'/><Other name="Not a preset"/></UserPresets>)",
        R"(<UserPresets><Preset name="&amp;&lt;&gt;&quot;&apos;&#65;&#x42;"/></UserPresets>)",
        R"(<UserPresets><Preset/><preset name="lower case"/></UserPresets>)",
        R"(<UserPresets>text<![CDATA[<Preset name="In CDATA"/>]]><Preset name="After"><a><b/></a></Preset></UserPresets>)",
        R"(<UserPresets><Preset name="Deep"><a><a><a><a/></a></a></a></Preset>   </UserPresets>)",
        "<UserPresets><Preset name=\"\xe3\x83\x91\xe3\x83\x83\xe3\x83\x89\"/></UserPresets>",
        R"(<UserPresets ><Preset  name = "Spaced" /><Preset name="b"></Preset ></UserPresets>)",
        R"(<UserPresets><?pi inside?><Preset name="PI"><?x?></Preset></UserPresets>)",
    };
    for (const char* text : wellFormed)
    {
        const std::string s(text);
        // Two empty optionals compare equal, so without this check a row that neither side could
        // read would pass the comparison below.
        ASSERT_TRUE(frameworkReading(s).has_value()) << s;
        EXPECT_EQ(storeReading(s), frameworkReading(s)) << s;
    }

    // The framework reads each of these, some of them as a shorter list.
    const std::string readInPartByTheFramework[] = {
        R"(<!DOCTYPE UserPresets [<!ELEMENT x ANY>]><UserPresets/>)",
        R"(<UserPresets><Preset id="1" name="Late" name="Twice"/></UserPresets>)",
        R"(<UserPresets><Preset name="Loose close"><PARAMS></Wrong></Preset></UserPresets>)",
        R"(<UserPresets><Preset name="Trailing"/></UserPresets> trailing)",
        R"(<UserPresets><Preset name="Cut"/></UserPresets)",
        R"(<UserPresets><Preset name="One"/><Preset name="Cut inside"><PARAMS/></Preset)",
        R"(<UserPresets><Preset name="One"/><Preset name="Two"><PARAMS/></Pre)",
        R"(<UserPresets>< Preset name="Spaced"/><Preset name="a" other=x/><Preset name="b"/></UserPresets>)",
        R"(<UserPresets><Preset name=bare/></UserPresets>)",
        "<UserPresets>\r\n  <Preset name=\"Unknown &unknown; entity\"/>\r\n</UserPresets>",
        std::string("<UserPresets><Preset name=\"One\"/><Preset name=\"Two\"><PARAMS/></Pre") + '\0' +
            "set></UserPresets>",
        std::string("<UserPresets><Preset name=\"Z\"/></UserPresets>") + '\0',
        "<UserPresets><Preset name=\"Stray \xa6 byte\"/></UserPresets>",
    };
    // These rows are std::string and not char pointers because two of them contain a zero byte,
    // which would end a plain C string early.
    for (const auto& s : readInPartByTheFramework)
    {
        // Confirms the premise of the table: if the framework refused a row as well, that row
        // would no longer show a difference between the two readers.
        EXPECT_TRUE(frameworkReading(s).has_value()) << s;
        EXPECT_EQ(storeReading(s), std::nullopt) << s;
    }

    // Only the reader's answer is checked for these rows. The <Other> and <userpresets> rows are
    // well-formed XML and are refused for the name of their root alone; the rest are broken or cut
    // short.
    const char* const unreadable[] = {
        "",
        "not xml at all",
        "<UserPresets><Pre",
        "<UserPresets><Preset name=\"Open\">",
        R"(<Other><Preset name="x"/></Other>)",
        R"(<userpresets><Preset name="x"/></userpresets>)",
        R"(<UserPresets><Preset name="unterminated/></UserPresets>)",
        R"(<UserPresets><Preset name/></UserPresets>)",
        "<UserPresets>   ",
        R"(<UserPresets><!-- open comment </UserPresets>)",
        R"(<UserPresets><![CDATA[ open </UserPresets>)",
    };
    for (const char* text : unreadable)
        EXPECT_EQ(storeReading(text), std::nullopt) << text;

    // UTF-16 files, which the framework reads too.
    const auto utf16 = juce::String("<UserPresets><Preset name=\"Wide\"/></UserPresets>");
    // The two flags ask for UTF-16 and for a leading byte order mark, and the null line ending
    // leaves the text's own line breaks alone.
    juce::MemoryOutputStream wide;
    wide.writeText(utf16, true, true, nullptr);
    // Every ASCII character takes two bytes in UTF-16, one of them zero, so the string needs the
    // explicit size; built from the pointer alone it would end at the first zero.
    const std::string wideText(static_cast<const char*>(wide.getData()), wide.getDataSize());
    EXPECT_EQ(storeReading(wideText), juce::StringArray{"Wide"});
}

TEST(UserPresetText, writesExactlyWhatTheFrameworkWrites)
{
    juce::ValueTree tree("UserPresets");
    // Adds one preset to the tree, with parameters p0, p1 and so on, valued 0, 0.25, 0.5. With
    // params at 0 the empty PARAMS child is still added, so that form is written as well.
    const auto addPreset = [&](const juce::String& name, int params)
    {
        juce::ValueTree preset("Preset");
        preset.setProperty("name", name, nullptr);
        juce::ValueTree values("PARAMS");
        for (int i = 0; i < params; ++i)
            values.appendChild(juce::ValueTree("PARAM", {{"id", "p" + juce::String(i)}, {"value", i * 0.25}}),
                               nullptr);
        preset.appendChild(values, nullptr);
        tree.appendChild(preset, nullptr);
    };
    // The text is built anew from the tree at each call, so the first comparison sees a bare root
    // and the later one sees all four presets.
    const auto frameworkText = [&] { return tree.createXml()->toString().toStdString(); };

    std::vector<velmor::StoredElement> elements;
    EXPECT_EQ(velmor::writeUserPresetsText(elements), frameworkText());

    addPreset("Plain", 3);
    addPreset("Quotes \" & <angles> 'apostrophes'", 1);
    // The name holds UTF-8 bytes beyond ASCII, so it goes through fromUTF8; the plain char pointer
    // constructor is meant for ASCII.
    addPreset(juce::String::fromUTF8(
                  "\xe3\x83\x91\xe3\x83\x83\xe3\x83\x89 with a name long enough to wrap the line "
                  "of attributes at sixty columns"),
              2);
    addPreset("No values", 0);
    // Elements are made in tree order, which the index-by-index comparison at the end relies on.
    for (const auto& preset : tree)
        elements.push_back(velmor::makeStoredElement(preset));
    const auto written = velmor::writeUserPresetsText(elements);
    EXPECT_EQ(written, frameworkText());

    // Read back, each element is its own preset again.
    const auto read = velmor::readUserPresetsText(shared(written));
    ASSERT_TRUE(read.has_value());
    // Stops the test if the counts differ, so the loop below pairs each element with the child it
    // was made from.
    ASSERT_EQ(read->size(), elements.size());
    EXPECT_EQ(velmor::writeUserPresetsText(*read), written);
    for (size_t i = 0; i < read->size(); ++i)
    {
        // The name is checked apart from the content because it is a field of the element itself,
        // while the next check parses the element and compares its type, properties and children.
        EXPECT_EQ((*read)[i].name, tree.getChild(static_cast<int>(i)).getProperty("name").toString());
        EXPECT_TRUE(
            velmor::parseStoredElement((*read)[i]).isEquivalentTo(tree.getChild(static_cast<int>(i))));
    }
}
