#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Copies of settings files that are about to be replaced while they hold what
// this program cannot read. A backup is never replaced: each distinct content
// keeps its own copy until the user deletes it.
namespace platform
{
// Far more than any user keeps; with every name taken the file is left as it is.
inline constexpr int maxBackupsPerFile = 999;

// The n-th backup name beside `file`: "<name>.bak" for the first, then
// "<name>.2.bak", "<name>.3.bak" and so on.
juce::File backupFileFor(const juce::File& file, int number);

// Leaves a byte-identical copy of `file` under the first backup name that holds
// it already, or else under the first free one, and returns that name. Nothing
// when the file cannot be read, or the copy cannot be written and verified; a
// caller then must not replace the file. Safe against other processes backing
// up at the same time: an existing name is never written over.
std::optional<juce::File> backUpFile(const juce::File& file);

// Moves whatever holds the name `file` to the first free backup name and
// returns that name: a link itself, not what it leads to, and a pipe or device
// without opening it. Nothing when the name is free or the move fails; the file
// then stays where it was. An existing name is never replaced, also when other
// processes move files aside at the same time.
std::optional<juce::File> moveAsideToBackup(const juce::File& file);
} // namespace platform
