#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// Reading and replacing the user's settings files. The framework's own helpers
// ignore short writes and failed copies; these check every step.
namespace platform
{
// Where `file` really lies: the end of its chain of symbolic links (a relative
// link is taken from the link's folder). `file` itself when it is no link.
juce::File resolveLinks(const juce::File& file);

enum class ReadResult
{
    ok,
    missing, // nothing there, or a folder
    failed   // there, but it could not be read
};

// No limit on the size of a file read.
inline constexpr std::size_t noSizeLimit = static_cast<std::size_t>(-1);
// The limit for a small settings file ("Window.xml", "Favorites.xml"): far
// above any real one, far below what would be costly to read and parse.
inline constexpr std::size_t settingsFileLimit = 1024 * 1024;

// The whole content of the file behind `file`'s links. Only a regular file is
// read: a folder, pipe or device counts as missing, also one swapped in while
// the file is opened (the open never waits on a pipe). A file larger than
// `maxBytes` counts as failed, as does an error while reading.
ReadResult readWholeFile(const juce::File& file, std::string& contents, std::size_t maxBytes = noSizeLimit);

// Replaces the file behind `file`'s links with exactly these bytes. The bytes go
// to a temporary file in the target's own folder, which is flushed to the disk,
// checked for its size, read back and compared, and only then renamed over the
// target. Returns false, with the target untouched and no temporary file left,
// when any step fails, when the target is a folder or not a regular file, or
// when it is read-only. A replaced file keeps its permissions.
bool writeFileVerified(const juce::File& file, const char* data, std::size_t size);
inline bool writeFileVerified(const juce::File& file, const std::string& data)
{
    return writeFileVerified(file, data.data(), data.size());
}

enum class CreateResult
{
    created,
    exists, // the name was taken (a file, folder or link of any kind)
    failed
};

// Puts a new file with exactly these bytes at `file`, checked as writeFileVerified
// checks, but only while nothing holds that name: it never replaces or follows
// anything there. The name appears complete or not at all, and of two processes
// creating one name at once, exactly one gets `created`.
CreateResult createFileVerified(const juce::File& file, const char* data, std::size_t size);

// Renames `from` (the name itself: a link, not what it leads to) to `to` only
// while nothing holds `to`, a dangling link included; `exists` otherwise. Of two
// processes taking one name at once, exactly one gets `created`.
CreateResult renameToFreeName(const juce::File& from, const juce::File& to);
} // namespace platform
