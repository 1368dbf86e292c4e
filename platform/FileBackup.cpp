#include "FileBackup.h"

#include "FileFaults.h"
#include "SafeFile.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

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

enum class MoveResult
{
    moved,
    taken, // something holds the new name, a dangling link included
    failed
};

// Renames `from` to `to` only while nothing holds `to`. Checking first and then
// renaming would let two processes both find the name free; these calls fail
// instead. The rename may be failed on purpose by the fault switch.
MoveResult moveToFreeName(const juce::File& from, const juce::File& to)
{
    if (faults::failThisStep())
        return MoveResult::failed;
#if JUCE_WINDOWS
    if (MoveFileExW(from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                    MOVEFILE_WRITE_THROUGH) != FALSE)
        return MoveResult::moved;
    const auto error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? MoveResult::taken
                                                                       : MoveResult::failed;
#else
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* destination = to.getFullPathName().toRawUTF8();
#if JUCE_LINUX
    if (::renameat2(AT_FDCWD, source, AT_FDCWD, destination, RENAME_NOREPLACE) == 0)
        return MoveResult::moved;
    if (errno == EEXIST)
        return MoveResult::taken;
    // Some file systems cannot rename without replacing; a hard link can. It
    // links a symbolic link itself, not what it leads to.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return MoveResult::failed;
#endif
    if (::link(source, destination) != 0)
        return errno == EEXIST ? MoveResult::taken : MoveResult::failed;
    ::unlink(source);
    return MoveResult::moved;
#endif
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
        switch (moveToFreeName(file, backup))
        {
        case MoveResult::moved:
            return backup;
        case MoveResult::taken:
            break; // another process took the name a moment ago
        case MoveResult::failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}
} // namespace platform
