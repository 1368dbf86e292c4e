#pragma once

// Links and read-only files for the file-safety tests, on POSIX systems and on
// Windows alike.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>

namespace testing_support
{
// A symbolic link at `at` to `target` (relative to the link's folder unless absolute).
bool makeLink(const juce::String& target, const juce::File& at);
bool isLink(const juce::File& file);

// Read-only for everyone (mode 0444, or Windows' read-only attribute), or
// writable again (0644, the attribute cleared).
bool setReadOnly(const juce::File& file, bool readOnly);
// Exactly as setReadOnly(file, true) left it.
bool isReadOnly(const juce::File& file);

// What the name itself holds (a link, not what it leads to), to tell a move
// from a copy: device and inode, or volume and file index on Windows; {0, 0}
// when the name holds nothing.
std::pair<std::uint64_t, std::uint64_t> identityOf(const juce::File& file);
// True when anything holds the name, a dangling link included.
bool isTaken(const juce::File& file);
// Removes whatever holds the name, a link itself rather than its target.
void removeName(const juce::File& file);
} // namespace testing_support
