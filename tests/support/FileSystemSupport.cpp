/*
 * Implements the link, permission and identity helpers twice, over Win32 calls and over POSIX
 * ones, so tests use the same functions on both. Each takes a path, asks the system at once and
 * keeps no state between calls. Failures come back as false or {0, 0}, while removeName reports
 * nothing. Link checks and identities look at the name itself.
 */
#include "FileSystemSupport.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testing_support
{
#if JUCE_WINDOWS
bool makeLink(const juce::String& target, const juce::File& at)
{
    // Windows links name their target with backslashes.
    const auto windowsTarget = target.replaceCharacter('/', '\\');
    // A relative target is resolved from the link's folder, as Windows does when following the
    // link. Only the choice of kind uses this path; the link itself stores windowsTarget.
    const auto absolute = juce::File::isAbsolutePath(windowsTarget) ? juce::File(windowsTarget)
                                                                    : at.getSiblingFile(windowsTarget);
    // Windows keeps file and directory links apart, so a directory must exist before it is linked
    // to: a missing target gets a file link.
    const DWORD kind = absolute.isDirectory() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    return CreateSymbolicLinkW(at.getFullPathName().toWideCharPointer(), windowsTarget.toWideCharPointer(),
                               kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != FALSE;
}

bool isLink(const juce::File& file)
{
    const auto attributes = GetFileAttributesW(file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool setReadOnly(const juce::File& file, bool readOnly)
{
    const auto path = file.getFullPathName().toWideCharPointer();
    const auto attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const auto changed =
        readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
    // Clearing the flag turns 0x21 into 0x20, but 0x01 into 0, which is passed as
    // FILE_ATTRIBUTE_NORMAL, the value for no other attribute.
    return SetFileAttributesW(path, changed == 0 ? FILE_ATTRIBUTE_NORMAL : changed) != FALSE;
}

bool isReadOnly(const juce::File& file)
{
    const auto attributes = GetFileAttributesW(file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::pair<std::uint64_t, std::uint64_t> identityOf(const juce::File& file)
{
    // Backup semantics let directories be opened, and the reparse flag opens a link itself. Access
    // 0 is enough to query metadata.
    const HANDLE handle = CreateFileW(
        file.getFullPathName().toWideCharPointer(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {0, 0};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != FALSE;
    CloseHandle(handle);
    if (!known)
        return {0, 0};
    // The high half is widened before the shift, as shifting 32 bits by 32 is undefined: high 1
    // and low 2 give 0x100000002.
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool isTaken(const juce::File& file)
{
    return GetFileAttributesW(file.getFullPathName().toWideCharPointer()) != INVALID_FILE_ATTRIBUTES;
}

void removeName(const juce::File& file)
{
    const auto path = file.getFullPathName().toWideCharPointer();
    const auto attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        DeleteFileW(path);
    file.deleteRecursively();
}
#else
bool makeLink(const juce::String& target, const juce::File& at)
{
    return ::symlink(target.toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0;
}

bool isLink(const juce::File& file)
{
    struct stat info = {};
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool setReadOnly(const juce::File& file, bool readOnly)
{
    return ::chmod(file.getFullPathName().toRawUTF8(), readOnly ? 0444 : 0644) == 0;
}

bool isReadOnly(const juce::File& file)
{
    struct stat info = {};
    // The mask drops the file type bits and the rest must match exactly, so mode 0400 does not
    // count.
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & 07777) == 0444;
}

std::pair<std::uint64_t, std::uint64_t> identityOf(const juce::File& file)
{
    struct stat info = {};
    if (::lstat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return {0, 0};
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool isTaken(const juce::File& file)
{
    struct stat info = {};
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0;
}

void removeName(const juce::File& file)
{
    ::unlink(file.getFullPathName().toRawUTF8());
    // unlink does not remove a directory, so that case is left to this call.
    file.deleteRecursively();
}
#endif
} // namespace testing_support
