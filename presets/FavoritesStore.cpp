#include "FavoritesStore.h"

#include "../platform/Platform.h"
#include "XmlDepth.h"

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
    names.clear();
    if (!file.existsAsFile())
        return;
    const auto xml = velmor::parseShallowXml(file.loadFileAsString());
    if (xml == nullptr)
        return;
    for (const auto* child : xml->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("Preset"))
            names.addIfNotAlreadyThere(child->getStringAttribute("name"), false);
}

bool FavoritesStore::save() const
{
    juce::XmlElement root("Favorites");
    for (const auto& name : names)
        root.createNewChildElement("Preset")->setAttribute("name", name);
    file.getParentDirectory().createDirectory();
    // writeTo replaces the file through a temporary sibling, so a crash mid-write
    // never leaves a half-written list.
    return root.writeTo(file, juce::XmlElement::TextFormat());
}

bool FavoritesStore::isFavorite(const juce::String& name) const
{
    return names.contains(name, false);
}

bool FavoritesStore::toggleFavorite(const juce::String& name)
{
    reload();
    if (names.contains(name, false))
        names.removeString(name, false);
    else
        names.add(name);
    return save();
}
