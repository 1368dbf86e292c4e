/*
 * Checks a controller mapping on its way from entries in memory to an XML tree, to a settings file
 * and back. The first tests work on trees and text alone; the others go through readFile and
 * writeFile inside a temporary settings folder. Reading is lenient, dropping single entries it
 * cannot use and treating an unreadable file as an empty mapping. Writing is strict: content that
 * would be lost is first copied to a backup, and a target that cannot be replaced makes the write
 * fail.
 */
#include "FileSystemSupport.h"
#include "HangBound.h"
#include "HostileSettingsFiles.h"
#include "StateTestSupport.h"

#include "platform/SafeFile.h"
#include "presets/MidiMappingState.h"

#include <string>

using namespace testing_support;
using velmor::MidiMapping;
namespace midi_mapping = velmor::midi_mapping;
namespace param = velmor::param;

namespace
{
// Holds exactly one entry, cutoff on controller 74, which is what the readable file cases below
// expect to get back. Its first half serves as a damaged file.
const std::string validFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<MidiMapping>\r\n"
                              "  <Controller param=\"cutoff\" cc=\"74\"/>\r\n</MidiMapping>\r\n";

// Text that does not parse gives an empty mapping, the same result as a document with no usable
// entry.
MidiMapping::Entries fromText(const juce::String& xml)
{
    const auto parsed = juce::parseXML(xml);
    return parsed == nullptr ? MidiMapping::Entries{}
                             : midi_mapping::fromTree(juce::ValueTree::fromXml(*parsed));
}

// The result of the read is not passed on, so a failed read can only show up as bytes that differ
// from the expected ones.
std::string bytesOf(const juce::File& file)
{
    std::string text;
    platform::readWholeFile(file, text);
    return text;
}
} // namespace

TEST(MidiMappingState, writesOneControllerElementPerMappedParameter)
{
    // Controller 0 is a valid number and must be written and read like any other, not taken for
    // "no controller".
    const MidiMapping::Entries entries{{param::cutoff, 74}, {param::arpOn, 0}};
    const auto xml = midi_mapping::toTree(entries).createXml();
    EXPECT_EQ(xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<MidiMapping><Controller param=\"cutoff\" cc=\"74\"/><Controller param=\"arp_on\" "
              "cc=\"0\"/></MidiMapping>");
    EXPECT_EQ(midi_mapping::fromTree(midi_mapping::toTree(entries)), entries);
}

// Whatever the reader cannot use is skipped, never guessed at.
TEST(MidiMappingState, readsOnlyKnownParametersWithControllersUpTo119)
{
    struct Case
    {
        const char* what;
        const char* xml;
        MidiMapping::Entries expected;
    };
    // Several inputs would pass a careless conversion: 7.5 would truncate to 7, "seven" would read
    // as 0, and 4294967370 is 2^32 + 74, which wraps to a valid 74 in 32 bits. The highest
    // controller accepted is 119, so 120 is the first one refused.
    const Case cases[] = {
        {"a plain entry",
         R"(<MidiMapping><Controller param="resonance" cc="71"/></MidiMapping>)",
         {{param::resonance, 71}}},
        {"an unknown parameter", R"(<MidiMapping><Controller param="wobble" cc="71"/></MidiMapping>)", {}},
        {"a channel mode number",
         R"(<MidiMapping><Controller param="resonance" cc="120"/></MidiMapping>)",
         {}},
        {"a negative number", R"(<MidiMapping><Controller param="resonance" cc="-1"/></MidiMapping>)", {}},
        {"a fraction", R"(<MidiMapping><Controller param="resonance" cc="7.5"/></MidiMapping>)", {}},
        {"text", R"(<MidiMapping><Controller param="resonance" cc="seven"/></MidiMapping>)", {}},
        {"no number", R"(<MidiMapping><Controller param="resonance"/></MidiMapping>)", {}},
        {"a huge number",
         R"(<MidiMapping><Controller param="resonance" cc="4294967370"/></MidiMapping>)",
         {}},
        {"a parameter twice: the first counts",
         R"(<MidiMapping><Controller param="glide" cc="5"/><Controller param="glide" cc="6"/></MidiMapping>)",
         {{param::glide, 5}}},
        {"another element", R"(<MidiMapping><Other param="glide" cc="5"/></MidiMapping>)", {}},
        {"another root", R"(<Mapping><Controller param="glide" cc="5"/></Mapping>)", {}},
        {"entries out of order come back in parameter order",
         R"(<MidiMapping><Controller param="volume" cc="7"/><Controller param="osc1_wave" cc="9"/></MidiMapping>)",
         {{param::osc1Wave, 9}, {param::volume, 7}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromText(c.xml), c.expected) << c.what;
}

// "MidiMapping.xml" as anything but a small, regular, well-formed file: each
// reads promptly as no mapping.
TEST(MidiMappingState, anUnreadableFileReadsAsNoMappingAndNeverBlocks)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("MidiMapping.xml");
    const auto elsewhere = settings.file("elsewhere.xml");
    for (const auto& c : settingsFileCases(validFile))
    {
        SCOPED_TRACE(c.what);
        c.make(file, elsewhere);
        // Starts with an entry that no case expects, so a read that never assigned its result
        // cannot pass for an empty mapping.
        MidiMapping::Entries read{{param::volume, 1}};
        finishesWithin(std::chrono::seconds(30), std::string("reading MidiMapping.xml as ") + c.what,
                       [&] { read = midi_mapping::readFile(file); });
        const MidiMapping::Entries expected =
            c.readable ? MidiMapping::Entries{{param::cutoff, 74}} : MidiMapping::Entries{};
        EXPECT_EQ(read, expected);
        // Every case reuses the same two paths, so what one case made has to be gone before the
        // next one is set up.
        removeSettingsFileCase(file, elsewhere);
    }
}

// A damaged file is never written over with what little could be read of it:
// it is kept, byte for byte, as a backup before the new mapping replaces it.
TEST(MidiMappingState, aDamagedFileIsBackedUpBeforeItIsReplaced)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("MidiMapping.xml");
    const MidiMapping::Entries mine{{param::glide, 5}};
    // The second text is well-formed, yet it counts as damaged because rewriting it would lose the
    // unknown element. The third needs its explicit length of 28 (13 + 1 + 14), since a string
    // built from the pointer alone would end at the zero byte.
    const std::string damaged[] = {
        validFile.substr(0, validFile.size() / 2),                                      // cut short
        "<MidiMapping><Controller param=\"cutoff\" cc=\"74\"/><Future/></MidiMapping>", // more than we read
        std::string("<MidiMapping>\0</MidiMapping>", 28),
    };
    for (const auto& bytes : damaged)
    {
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        ASSERT_TRUE(midi_mapping::writeFile(file, mine));
        EXPECT_EQ(midi_mapping::readFile(file), mine);
        const auto backup = settings.file("MidiMapping.xml.bak");
        EXPECT_EQ(bytesOf(backup), bytes);
        // Frees the first backup name for the next round, and after the last round lets the check
        // below prove that no new backup was made.
        backup.deleteFile();
    }

    // Its own file is simply replaced.
    ASSERT_TRUE(midi_mapping::writeFile(file, {{param::glide, 6}}));
    EXPECT_FALSE(settings.file("MidiMapping.xml.bak").exists());
    EXPECT_EQ(midi_mapping::readFile(file), (MidiMapping::Entries{{param::glide, 6}}));
}

// A name that cannot be read as a file (a folder) is left alone.
TEST(MidiMappingState, aFileThatCannotBeReplacedStaysAsItIs)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("MidiMapping.xml");
    // A folder under the file's name offers no bytes to back up and cannot be written over, so the
    // write has to report failure.
    ASSERT_TRUE(file.createDirectory());
    EXPECT_FALSE(midi_mapping::writeFile(file, {{param::glide, 5}}));
    EXPECT_TRUE(file.isDirectory());
}
