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
    const auto absolute = juce::File::isAbsolutePath(windowsTarget) ? juce::File(windowsTarget)
                                                                    : at.getSiblingFile(windowsTarget);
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
    return SetFileAttributesW(path, changed == 0 ? FILE_ATTRIBUTE_NORMAL : changed) != FALSE;
}

bool isReadOnly(const juce::File& file)
{
    const auto attributes = GetFileAttributesW(file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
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
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & 07777) == 0444;
}
#endif
} // namespace testing_support
