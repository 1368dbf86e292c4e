#include "FavoritesStore.h"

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
} // namespace

FavoritesStore::FavoritesStore(const juce::String& path) : file(fileFor(path))
{
    reload();
}

void FavoritesStore::reload()
{
    readList();
}

platform::ReadResult FavoritesStore::readList()
{
    names.clear();
    const auto settings = velmor::readSettingsXml(file);
    const auto result = settings.read;
    if (settings.xml == nullptr)
        return result;
    const auto& xml = settings.xml;
    // A set for the duplicate check keeps a long list linear to read.
    std::unordered_set<juce::String> seen;
    for (const auto* child : xml->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("Preset"))
            if (auto name = child->getStringAttribute("name"); seen.insert(name).second)
                names.add(std::move(name));
    return result;
}

bool FavoritesStore::save() const
{
    file.getParentDirectory().createDirectory();
    const platform::FileLock lock(platform::lockFileFor(file), platform::settingsLockTimeoutMs());
    return lock.isLocked() && write();
}

bool FavoritesStore::write() const
{
    juce::XmlElement root("Favorites");
    // Prepending from the back costs nothing per element; appending walks the list.
    for (int i = names.size(); --i >= 0;)
    {
        auto* preset = new juce::XmlElement("Preset");
        preset->setAttribute("name", names[i]);
        root.prependChildElement(preset);
    }
    return platform::writeFileVerified(file, root.toString(juce::XmlElement::TextFormat()).toStdString());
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
    // A file that is there but could not be read is never replaced by a list
    // that lacks its names.
    const bool readable = readList() != platform::ReadResult::failed;
    if (names.contains(name, false))
        names.removeString(name, false);
    else
        names.add(name);
    return readable && lock.isLocked() && write();
}
