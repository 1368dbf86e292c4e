/*
 * Converts controller assignments between their in-memory list, a value tree and a settings file.
 * Loading parses the file into a tree and lets fromTree drop what it cannot use. Writing goes
 * through textFor, which also serves to test whether the existing file is one this code could have
 * written. That test relies on fromTree and toTree giving one fixed text for a given mapping.
 */
#include "MidiMappingState.h"

#include "../platform/FileBackup.h"
#include "../platform/FileLock.h"
#include "../platform/Platform.h"
#include "../platform/SafeFile.h"
#include "SettingsXml.h"

#include <algorithm>
#include <array>

namespace velmor::midi_mapping
{
namespace
{
const juce::Identifier controllerType{"Controller"};
const juce::Identifier paramId{"param"};
const juce::Identifier ccId{"cc"};

// Only the plain decimal text this program writes: "74", not "74.5" or " 7".
int controllerNumber(const juce::var& value)
{
    // A tree made by toTree holds the number as an int; one parsed from XML holds it as text and
    // takes the path below.
    if (value.isInt() || value.isInt64())
        return static_cast<int>(value) >= 0 && static_cast<int>(value) < MidiMapping::controllerCount
                   ? static_cast<int>(value)
                   : MidiMapping::none;
    const auto text = value.toString();
    if (text.isEmpty() || text.length() > 3 || !text.containsOnly("0123456789"))
        return MidiMapping::none;
    const int number = text.getIntValue();
    return number < MidiMapping::controllerCount ? number : MidiMapping::none;
}

std::string textFor(const MidiMapping::Entries& entries)
{
    const auto xml = toTree(entries).createXml();
    return xml->toString(juce::XmlElement::TextFormat()).toStdString();
}
} // namespace

juce::ValueTree toTree(const MidiMapping::Entries& entries)
{
    juce::ValueTree tree(treeType);
    for (const auto& [parameter, controller] : entries)
        tree.appendChild(
            juce::ValueTree(controllerType, {{paramId, param::id(parameter)}, {ccId, controller}}), nullptr);
    return tree;
}

MidiMapping::Entries fromTree(const juce::ValueTree& tree)
{
    MidiMapping::Entries entries;
    if (!tree.hasType(treeType))
        return entries;
    std::array<bool, param::count> seen{};
    for (const auto& child : tree)
    {
        if (!child.hasType(controllerType))
            continue;
        const int p = param::indexOf(child[paramId].toString().toRawUTF8());
        const int c = controllerNumber(child[ccId]);
        // The test of p has to come before seen is indexed with it. A rejected element does not
        // mark its parameter, so cutoff with cc 200 followed by cutoff with cc 74 yields 74.
        if (p == MidiMapping::none || c == MidiMapping::none || seen[static_cast<std::size_t>(p)])
            continue;
        seen[static_cast<std::size_t>(p)] = true;
        entries.emplace_back(static_cast<param::Index>(p), c);
    }
    // Sorting by parameter fixes the order of the text made from the result. A file that lists its
    // parameters in another order therefore fails the comparison in writeFile and is backed up.
    std::sort(entries.begin(), entries.end());
    return entries;
}

juce::File defaultFile()
{
    return platform::settingsFolder().getChildFile("MidiMapping.xml");
}

MidiMapping::Entries readFile(const juce::File& file)
{
    const auto settings = readSettingsXml(file);
    if (settings.xml == nullptr)
        return {};
    return fromTree(juce::ValueTree::fromXml(*settings.xml));
}

bool writeFile(const juce::File& file, const MidiMapping::Entries& entries)
{
    file.getParentDirectory().createDirectory();
    const platform::FileLock lock(platform::lockFileFor(file), platform::settingsLockTimeoutMs());
    if (!lock.isLocked())
        return false;

    // Read only once the lock is held, so no other holder can change the file between this check
    // and the replacement.
    const auto before = readSettingsXml(file);
    if (before.read == platform::ReadResult::failed)
        return false;
    // A file that is not exactly a mapping of ours would lose what this program
    // cannot read: it is kept as a backup first.
    const bool ours =
        before.xml != nullptr && textFor(fromTree(juce::ValueTree::fromXml(*before.xml))) == before.text;
    if (before.read == platform::ReadResult::ok && !ours && !platform::backUpFile(file))
        return false;
    return platform::writeFileVerified(file, textFor(entries));
}
} // namespace velmor::midi_mapping
