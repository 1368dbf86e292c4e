#include "FileBackup.h"

#include "SafeFile.h"

#include <string>

namespace platform
{
namespace
{
bool holds(const juce::File& backup, const std::string& bytes)
{
    // A link might lead back to the very file about to be replaced. The size
    // first, so that unrelated backups are not read through.
    if (backup.isSymbolicLink() || backup.getSize() != static_cast<juce::int64>(bytes.size()))
        return false;
    std::string existing;
    return readWholeFile(backup, existing) == ReadResult::ok && existing == bytes;
}

bool isTaken(const juce::File& name)
{
    return name.exists() || name.isSymbolicLink();
}
} // namespace

juce::File backupFileFor(const juce::File& file, int number)
{
    const auto name = file.getFileName();
    return file.getSiblingFile(number <= 1 ? name + ".bak" : name + "." + juce::String(number) + ".bak");
}

std::optional<juce::File> backUpFile(const juce::File& file)
{
    std::string bytes;
    if (readWholeFile(file, bytes) != ReadResult::ok)
        return std::nullopt;

    // The same damaged file read again (by each new instance) is kept once.
    for (int number = 1; number <= maxBackupsPerFile; ++number)
    {
        const auto backup = backupFileFor(file, number);
        if (isTaken(backup))
        {
            if (holds(backup, bytes))
                return backup;
            continue;
        }
        switch (createFileVerified(backup, bytes.data(), bytes.size()))
        {
        case CreateResult::created:
            return backup;
        case CreateResult::exists:
            // Another process took the name a moment ago, perhaps for this same content.
            if (holds(backup, bytes))
                return backup;
            break;
        case CreateResult::failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<juce::File> moveAsideToBackup(const juce::File& file)
{
    if (!isTaken(file))
        return std::nullopt;
    for (int number = 1; number <= maxBackupsPerFile; ++number)
    {
        const auto backup = backupFileFor(file, number);
        if (isTaken(backup))
            continue;
        switch (renameToFreeName(file, backup))
        {
        case CreateResult::created:
            return backup;
        case CreateResult::exists:
            break; // another process took the name a moment ago
        case CreateResult::failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}
} // namespace platform
