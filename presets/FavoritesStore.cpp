#include "FavoritesStore.h"

#include "../platform/FileBackup.h"
#include "../platform/FileLock.h"
#include "../platform/Platform.h"
#include "../platform/SafeFile.h"
#include "SettingsXml.h"

#include <unordered_set>

namespace
{
juce::File fileFor(const juce::String& path)
{
    if (path.isNotEmpty())
        return juce::File(path);
    return platform::settingsFolder().getChildFile("Favorites.xml");
}

// The names in a favourites document; empty when it was unreadable.
juce::StringArray namesIn(const juce::XmlElement* xml)
{
    juce::StringArray names;
    if (xml == nullptr)
        return names;
    // A set for the duplicate check keeps a long list linear to read.
    std::unordered_set<juce::String> seen;
    for (const auto* child : xml->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("Preset"))
            if (auto name = child->getStringAttribute("name"); seen.insert(name).second)
                names.add(std::move(name));
    return names;
}

std::string textFor(const juce::StringArray& names)
{
    juce::XmlElement root("Favorites");
    // Prepending from the back costs nothing per element; appending walks the list.
    for (int i = names.size(); --i >= 0;)
    {
        auto* preset = new juce::XmlElement("Preset");
        preset->setAttribute("name", names[i]);
        root.prependChildElement(preset);
    }
    return root.toString(juce::XmlElement::TextFormat()).toStdString();
}
} // namespace

FavoritesStore::FavoritesStore(const juce::String& path) : file(fileFor(path))
{
    reload();
}

void FavoritesStore::reload()
{
    std::string text;
    readFile(names, text);
}

platform::ReadResult FavoritesStore::readFile(juce::StringArray& namesRead, std::string& text) const
{
    auto settings = velmor::readSettingsXml(file);
    namesRead = namesIn(settings.xml.get());
    text = std::move(settings.text);
    return settings.read;
}

FavoritesStore::OnDisk FavoritesStore::readBeforeReplacing(juce::StringArray& namesRead) const
{
    std::string text;
    switch (readFile(namesRead, text))
    {
    case platform::ReadResult::missing:
        return OnDisk::missing;
    case platform::ReadResult::failed:
        return OnDisk::failed;
    case platform::ReadResult::ok:
        break;
    }
    return textFor(namesRead) == text ? OnDisk::list : OnDisk::other;
}

bool FavoritesStore::save() const
{
    file.getParentDirectory().createDirectory();
    const platform::FileLock lock(platform::lockFileFor(file), platform::settingsLockTimeoutMs());
    juce::StringArray onDisk;
    return lock.isLocked() && replaceFile(readBeforeReplacing(onDisk));
}

bool FavoritesStore::replaceFile(OnDisk before) const
{
    // Never written over: what could not be read, and what could not be kept.
    if (before == OnDisk::failed || (before == OnDisk::other && !platform::backUpFile(file)))
        return false;
    return platform::writeFileVerified(file, textFor(names));
}

bool FavoritesStore::isFavorite(const juce::String& name) const
{
    return names.contains(name, false);
}

bool FavoritesStore::toggleFavorite(const juce::String& name)
{
    file.getParentDirectory().createDirectory();
    // The lock spans the read and the write, so a toggle in another process
    // lands either before or after this one, never in between.
    const platform::FileLock lock(platform::lockFileFor(file), platform::settingsLockTimeoutMs());
    const auto before = readBeforeReplacing(names);
    if (names.contains(name, false))
        names.removeString(name, false);
    else
        names.add(name);
    return lock.isLocked() && replaceFile(before);
}
