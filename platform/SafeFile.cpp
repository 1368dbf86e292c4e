#include "SafeFile.h"

#include "FileFaults.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform
{
namespace
{
// Upper bound for one read or write call. On Windows it also keeps the casts from size_t to DWORD
// lossless. 200000 bytes go out as three full chunks and one of 3392, if no call falls short.
constexpr std::size_t chunkSize = 64 * 1024;
// Ends the walk when links point at each other; resolveLinks then returns the path it has reached.
constexpr int maxLinkHops = 40;
// Another name is drawn only when the last one was already taken; other errors end the write at
// once.
constexpr int maxTemporaryNameAttempts = 8;

// The temporary file sits beside the target because a rename cannot cross file systems. "a.xml"
// becomes something like ".a.xml.5f3c.tmp". The name may already exist, so it has to be opened
// with a flag that refuses existing files.
juce::File temporarySibling(const juce::File& target)
{
    const auto stamp = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    return target.getSiblingFile("." + target.getFileName() + "." + stamp + ".tmp");
}

#if JUCE_WINDOWS
// Each step below may be failed on purpose by the fault switch.
HANDLE openFile(const juce::File& file, DWORD access, DWORD creation)
{
    if (faults::failThisStep())
        return INVALID_HANDLE_VALUE;
    // Readers share everything, so that another instance reading the file never
    // blocks the rename that replaces it.
    const DWORD share = access == GENERIC_READ ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
    // A handle opened for writing shares nothing, so the file cannot be opened again, not even by
    // readsBackAs, until that handle is closed.
    return CreateFileW(file.getFullPathName().toWideCharPointer(), access, share, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool writeSome(HANDLE handle, const char* data, DWORD size, DWORD& written)
{
    if (faults::failThisStep())
    {
        // A provoked failure still leaves half the bytes behind, as a disk that fills up would: a
        // chunk of 10 leaves 5, a chunk of 1 leaves none.
        DWORD half = 0;
        if (size > 1)
            WriteFile(handle, data, size / 2, &half, nullptr);
        return false;
    }
    return WriteFile(handle, data, size, &written, nullptr) != FALSE;
}

bool readSome(HANDLE handle, char* buffer, DWORD size, DWORD& got)
{
    if (faults::failThisStep())
        return false;
    // Success with `got` at 0 is how the end of the file shows itself; readToEnd relies on that.
    return ReadFile(handle, buffer, size, &got, nullptr) != FALSE;
}

bool flushToDisk(HANDLE handle)
{
    // Has to happen before the rename, or a power cut could leave the target's name on data that
    // never reached the disk.
    return !faults::failThisStep() && FlushFileBuffers(handle) != FALSE;
}

bool closeFile(HANDLE handle)
{
    // The handle is closed even when the step is failed on purpose; only the reported result
    // changes, so no handle leaks.
    const bool failed = faults::failThisStep();
    return CloseHandle(handle) != FALSE && !failed;
}

// Windows cannot rename over a file that another process holds open, even one
// opened to share deletion as every reader here opens it; that file itself can
// be renamed though. It is moved aside, the new file takes its name, and the
// old one is deleted (for good once its reader lets go). When the reader shares
// no deletion, nothing is changed.
bool replaceOpenFile(const juce::File& from, const juce::File& to)
{
    const auto stamp = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    const auto aside = to.getSiblingFile("." + to.getFileName() + "." + stamp + ".old").getFullPathName();
    const auto target = to.getFullPathName();
    if (MoveFileExW(target.toWideCharPointer(), aside.toWideCharPointer(), 0) == FALSE)
        return false;
    if (MoveFileExW(from.getFullPathName().toWideCharPointer(), target.toWideCharPointer(),
                    MOVEFILE_WRITE_THROUGH) == FALSE)
    {
        MoveFileExW(aside.toWideCharPointer(), target.toWideCharPointer(), 0);
        return false;
    }
    DeleteFileW(aside.toWideCharPointer());
    return true;
}

bool renameFile(const juce::File& from, const juce::File& to)
{
    if (faults::failThisStep())
        return false;
    const auto source = from.getFullPathName();
    const auto target = to.getFullPathName();
    // A virus scanner or an indexer may hold the old file open for a moment;
    // only that is waited for, briefly.
    for (int attempt = 0;; ++attempt)
    {
        if (MoveFileExW(source.toWideCharPointer(), target.toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE)
            return true;
        const auto error = GetLastError();
        if (error == ERROR_ACCESS_DENIED && to.existsAsFile())
            return replaceOpenFile(from, to);
        if (attempt == 10 || (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION))
            return false;
        Sleep(10);
    }
}

// Moves `from` to the free name `to`; `exists` when anything holds that name.
CreateResult moveToFreeName(const juce::File& from, const juce::File& to)
{
    if (faults::failThisStep())
        return CreateResult::failed;
    if (MoveFileExW(from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                    MOVEFILE_WRITE_THROUGH) != FALSE)
        return CreateResult::created;
    const auto error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? CreateResult::exists
                                                                       : CreateResult::failed;
}

void removeFile(const juce::File& file)
{
    // The result is ignored because the caller is already reporting a failure.
    DeleteFileW(file.getFullPathName().toWideCharPointer());
}

bool writeAll(HANDLE handle, const char* data, std::size_t size)
{
    while (size > 0)
    {
        DWORD written = 0;
        // A short write is fine and the loop goes on from there. A call that succeeds with nothing
        // written counts as failure, since the loop would otherwise never end.
        if (!writeSome(handle, data, static_cast<DWORD>(std::min(size, chunkSize)), written) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool hasSize(HANDLE handle, std::size_t size)
{
    LARGE_INTEGER actual{};
    return GetFileSizeEx(handle, &actual) != FALSE &&
           static_cast<unsigned long long>(actual.QuadPart) == size;
}

// Reads the file to its end; false on a read error or when it holds more than `limit` bytes.
template <typename Consume> bool readToEnd(HANDLE handle, std::size_t limit, Consume&& consume)
{
    // One buffer serves the whole read, so `consume` must use or copy its chunk before it returns.
    std::vector<char> buffer(chunkSize);
    std::size_t total = 0;
    for (;;)
    {
        DWORD got = 0;
        if (!readSome(handle, buffer.data(), static_cast<DWORD>(buffer.size()), got))
            return false;
        if (got == 0)
            return true;
        total += got;
        // The limit is tested before `consume` runs, so it never sees a byte past it. With a limit
        // of 10, a chunk of 12 is refused unseen, which keeps the memcmp in readsBackAs inside
        // `data`.
        if (total > limit || !consume(buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

bool readsBackAs(const juce::File& file, const char* data, std::size_t size)
{
    const HANDLE handle = openFile(file, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    std::size_t offset = 0;
    const bool same = readToEnd(handle, size,
                                [&](const char* chunk, std::size_t length)
                                {
                                    const bool equal = std::memcmp(chunk, data + offset, length) == 0;
                                    offset += length;
                                    return equal;
                                });
    CloseHandle(handle);
    // Matching chunks are not enough: a file holding only the first 6 of 10 bytes passes every
    // compare, but `offset` stops at 6. For empty data both are 0 and an empty file passes.
    return same && offset == size;
}
#else
// Each step below may be failed on purpose by the fault switch.
int openFile(const juce::File& file, int flags, mode_t mode = 0)
{
    if (faults::failThisStep())
    {
        // The callers decide by errno. EIO is neither the "name taken" that draws a new name nor
        // the "not found" that means missing, so a provoked fault ends as a real failure.
        errno = EIO;
        return -1;
    }
    // A signal may interrupt the open before it has done anything, so it is simply repeated.
    // O_CLOEXEC keeps child processes from inheriting the descriptor.
    int fd = -1;
    do
        fd = ::open(file.getFullPathName().toRawUTF8(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t writeSome(int fd, const char* data, std::size_t size)
{
    if (faults::failThisStep())
    {
        if (size > 1)
        {
            [[maybe_unused]] const auto half = ::write(fd, data, size / 2);
        }
        // Set after the partial write, which may change errno itself.
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    if (faults::failThisStep())
    {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, size);
}

bool flushToDisk(int fd)
{
    // As on Windows, the data must be on the disk before the rename gives it the target's name.
    return !faults::failThisStep() && ::fsync(fd) == 0;
}

bool closeFile(int fd)
{
    // The descriptor is closed in either case; the switch only changes the result.
    const bool failed = faults::failThisStep();
    // A delayed write error (a full disk on a network share) shows up here.
    return ::close(fd) == 0 && !failed;
}

bool renameFile(const juce::File& from, const juce::File& to)
{
    // POSIX rename replaces an existing target in one step, and readers holding the old file open
    // do not block it, so no retry loop is needed.
    return !faults::failThisStep() &&
           ::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

void removeFile(const juce::File& file)
{
    ::unlink(file.getFullPathName().toRawUTF8());
}

// Moves `from` to the free name `to`; `exists` when anything holds that name,
// a dangling link included. Checking first and then renaming would let two
// processes both find the name free; these calls fail instead.
CreateResult moveToFreeName(const juce::File& from, const juce::File& to)
{
    if (faults::failThisStep())
        return CreateResult::failed;
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* destination = to.getFullPathName().toRawUTF8();
#if JUCE_LINUX
    if (::renameat2(AT_FDCWD, source, AT_FDCWD, destination, RENAME_NOREPLACE) == 0)
        return CreateResult::created;
    if (errno == EEXIST)
        return CreateResult::exists;
    // Some file systems cannot rename without replacing; a hard link can.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return CreateResult::failed;
#endif
    if (::link(source, destination) != 0)
        return errno == EEXIST ? CreateResult::exists : CreateResult::failed;
    removeFile(from);
    return CreateResult::created;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const auto written = writeSome(fd, data, std::min(size, chunkSize));
        // An interrupted call wrote nothing, so the same bytes are offered again. errno means
        // something only after a negative result, hence the order of the test.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool hasSize(int fd, std::size_t size)
{
    struct stat info = {};
    return ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) == size;
}

// Reads the file to its end; false on a read error or when it holds more than `limit` bytes.
template <typename Consume> bool readToEnd(int fd, std::size_t limit, Consume&& consume)
{
    std::vector<char> buffer(chunkSize);
    std::size_t total = 0;
    for (;;)
    {
        const auto got = readSome(fd, buffer.data(), buffer.size());
        // Interrupted before any byte arrived; neither the total nor the consumer has changed, so
        // reading again is correct.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        total += static_cast<std::size_t>(got);
        // As in the Windows version, the limit comes first so that `consume` never gets bytes
        // beyond it.
        if (total > limit || !consume(buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

bool readsBackAs(const juce::File& file, const char* data, std::size_t size)
{
    const int fd = openFile(file, O_RDONLY);
    if (fd < 0)
        return false;
    std::size_t offset = 0;
    const bool same = readToEnd(fd, size,
                                [&](const char* chunk, std::size_t length)
                                {
                                    const bool equal = std::memcmp(chunk, data + offset, length) == 0;
                                    offset += length;
                                    return equal;
                                });
    ::close(fd);
    // The second test catches a file that is a shorter, matching beginning of `data`.
    return same && offset == size;
}

// Makes the rename itself durable. Some file systems cannot sync a folder; the
// new file is in place either way, so this is best effort.
void syncFolder(const juce::File& folder)
{
    // Opened directly and not through openFile, so the fault switch does not count this as a step.
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif
} // namespace

CreateResult renameToFreeName(const juce::File& from, const juce::File& to)
{
    return moveToFreeName(from, to);
}

juce::File resolveLinks(const juce::File& file)
{
#if JUCE_WINDOWS
    // Asking for no access is enough to query the path, and the backup flag lets folders be opened
    // too. When nothing can be opened, as with a file not yet written, the path is returned
    // unchanged.
    const HANDLE handle = CreateFileW(file.getFullPathName().toWideCharPointer(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return file;
    wchar_t path[32768] = {};
    const DWORD length = GetFinalPathNameByHandleW(handle, path, 32768, FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    // On success the length excludes the terminator; a buffer that is too small yields the size
    // needed instead, so 32768 or more means the path was not delivered.
    if (length == 0 || length >= 32768)
        return file;
    // The result carries a long-path prefix that is removed here. "\\?\UNC\host\share" becomes
    // "\\host\share" and "\\?\C:\x" becomes "C:\x". The network form is tested first because it
    // also begins with the shorter prefix.
    auto resolved = juce::String(path, static_cast<size_t>(length));
    if (resolved.startsWith("\\\\?\\UNC\\"))
        resolved = "\\\\" + resolved.substring(8);
    else if (resolved.startsWith("\\\\?\\"))
        resolved = resolved.substring(4);
    return juce::File(resolved);
#else
    auto current = file;
    for (int hop = 0; hop < maxLinkHops; ++hop)
    {
        struct stat info = {};
        // A path that does not exist ends the walk as well, so a dangling link yields the place it
        // points to and a write creates the file there.
        if (::lstat(current.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        // Some file systems report a link size of 0, hence the minimum of 255. The extra byte
        // reveals a cut-off target: a reported 300 gives a buffer of 301, and a result that fills
        // it is rejected below.
        std::vector<char> target(static_cast<size_t>(std::max<off_t>(info.st_size, 255)) + 1);
        const auto length = ::readlink(current.getFullPathName().toRawUTF8(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            return current;
        // getChildFile takes an absolute path as it is and a relative one from the link's folder.
        current = current.getParentDirectory().getChildFile(
            juce::String::fromUTF8(target.data(), static_cast<int>(length)));
    }
    return current;
#endif
}

ReadResult readWholeFile(const juce::File& file, std::string& contents, std::size_t maxBytes)
{
    contents.clear();
#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW(file.getFullPathName().toWideCharPointer());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        const auto error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadResult::missing
                                                                              : ReadResult::failed;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return ReadResult::missing;
    const HANDLE handle = openFile(file, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return ReadResult::failed;
    // What was opened decides: a pipe or a device behind the name is no settings file.
    if (GetFileType(handle) != FILE_TYPE_DISK)
    {
        CloseHandle(handle);
        return ReadResult::missing;
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(handle, &size) == FALSE || static_cast<unsigned long long>(size.QuadPart) > maxBytes)
    {
        CloseHandle(handle);
        return ReadResult::failed;
    }
    contents.reserve(static_cast<size_t>(size.QuadPart));
    const bool ok = readToEnd(handle, maxBytes,
                              [&](const char* chunk, std::size_t length)
                              {
                                  contents.append(chunk, length);
                                  return true;
                              });
    CloseHandle(handle);
#else
    struct stat info = {};
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::missing : ReadResult::failed;
    // A folder, pipe or device is no settings file (a pipe would block the
    // read, a device may never end).
    if (!S_ISREG(info.st_mode))
        return ReadResult::missing;
    // Non-blocking, so a pipe swapped in after the check cannot hold up the
    // open; what was opened is checked again below.
    const int fd = openFile(file, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::missing : ReadResult::failed;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return ReadResult::missing;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
    {
        ::close(fd);
        return ReadResult::failed;
    }
    contents.reserve(static_cast<size_t>(info.st_size));
    const bool ok = readToEnd(fd, maxBytes,
                              [&](const char* chunk, std::size_t length)
                              {
                                  contents.append(chunk, length);
                                  return true;
                              });
    ::close(fd);
#endif
    if (!ok)
    {
        contents.clear();
        return ReadResult::failed;
    }
    return ReadResult::ok;
}

namespace
{
// A new temporary file beside `target` holding exactly these bytes: written,
// flushed to the disk, checked for its size and read back. Nothing is left
// behind when a step fails. `permissions` (POSIX mode bits) when not negative.
std::optional<juce::File> writeVerifiedTemporary(const juce::File& target, const char* data, std::size_t size,
                                                 [[maybe_unused]] int permissions)
{
    juce::File temporary;
#if JUCE_WINDOWS
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < maxTemporaryNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt)
    {
        temporary = temporarySibling(target);
        handle = openFile(temporary, GENERIC_WRITE, CREATE_NEW);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return std::nullopt;
    }
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
#else
    int handle = -1;
    for (int attempt = 0; attempt < maxTemporaryNameAttempts && handle < 0; ++attempt)
    {
        temporary = temporarySibling(target);
        handle = openFile(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (handle < 0 && errno != EEXIST)
            return std::nullopt;
    }
    if (handle < 0)
        return std::nullopt;
    if (permissions >= 0)
        ::fchmod(handle, static_cast<mode_t>(permissions));
#endif

    bool ok = writeAll(handle, data, size) && flushToDisk(handle) && hasSize(handle, size);
    ok = closeFile(handle) && ok;
    if (!(ok && readsBackAs(temporary, data, size)))
    {
        removeFile(temporary);
        return std::nullopt;
    }
    return temporary;
}

void syncFolderOf([[maybe_unused]] const juce::File& file)
{
#if !JUCE_WINDOWS
    syncFolder(file.getParentDirectory());
#endif
}
} // namespace

bool writeFileVerified(const juce::File& file, const char* data, std::size_t size)
{
    const auto target = resolveLinks(file);
    int permissions = -1;
#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW(target.getFullPathName().toWideCharPointer());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return false;
    if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
#else
    struct stat info = {};
    if (::stat(target.getFullPathName().toRawUTF8(), &info) == 0)
    {
        // Write permission is read from the mode as well, since access() grants root everything.
        if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(target.getFullPathName().toRawUTF8(), W_OK) != 0)
            return false;
        permissions = static_cast<int>(info.st_mode & 07777);
    }
    else if (errno != ENOENT)
    {
        return false;
    }
#endif

    const auto temporary = writeVerifiedTemporary(target, data, size, permissions);
    if (!temporary)
        return false;
    if (!renameFile(*temporary, target))
    {
        removeFile(*temporary);
        return false;
    }
    syncFolderOf(target);
    return true;
}

CreateResult createFileVerified(const juce::File& file, const char* data, std::size_t size)
{
    const auto temporary = writeVerifiedTemporary(file, data, size, -1);
    if (!temporary)
        return CreateResult::failed;
    const auto result = moveToFreeName(*temporary, file);
    if (result != CreateResult::created)
    {
        removeFile(*temporary);
        return result;
    }
    syncFolderOf(file);
    return result;
}
} // namespace platform
