#pragma once

#include "../platform/SafeFile.h"

#include <juce_core/juce_core.h>

#include <string>

// Factory preset names the user marked as favourites, kept in "Favorites.xml"
// beside the user presets and shared by every open editor. Message thread only.
// Writes are verified and replace the file only when complete; a toggle's
// read and write run under a lock shared by all processes. A file that holds
// anything the new one would not (it is unreadable, or written by someone
// else) is backed up before it is replaced; one that cannot be read from the
// disk, or backed up, is left alone.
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
    // The file as the last read found it.
    enum class OnDisk
    {
        missing,
        list,  // exactly the text this store writes for its list
        other, // anything else that was read: a rewrite would lose part of it
        failed // there, but not readable from the disk
    };

    platform::ReadResult readFile(juce::StringArray& namesRead, std::string& text) const;
    OnDisk readBeforeReplacing(juce::StringArray& namesRead) const;
    bool replaceFile(OnDisk before) const;

    const juce::File file;
    juce::StringArray names;
};
