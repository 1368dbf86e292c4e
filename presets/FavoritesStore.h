#pragma once

#include "../platform/SafeFile.h"

#include <juce_core/juce_core.h>

// Factory preset names the user marked as favourites, kept in "Favorites.xml"
// beside the user presets and shared by every open editor. Message thread only.
// Writes are verified and replace the file only when complete; a toggle's
// read and write run under a lock shared by all processes.
class FavoritesStore
{
public:
    // An empty path means the default file in the settings folder.
    explicit FavoritesStore(const juce::String& path = {});

    const juce::File& getFile() const noexcept { return file; }

    void reload();
    bool save() const;
    bool isFavorite(const juce::String& name) const;
    // Re-reads the file first so marks made by other instances are kept; returns
    // whether the file was written.
    bool toggleFavorite(const juce::String& name);
    const juce::StringArray& getNames() const noexcept { return names; }

private:
    platform::ReadResult readList();
    bool write() const;

    const juce::File file;
    juce::StringArray names;
};
