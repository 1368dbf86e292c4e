/*
 * Guards a settings file with an operating-system lock on a separate file, through LockFileEx on
 * Windows and flock elsewhere. The constructor opens the lock file and polls with non-blocking
 * attempts until it succeeds or time runs out; the destructor releases the lock. Construction can
 * fail without an exception, so callers must check isLocked before relying on it.
 */
#include "FileLock.h"

#include "Platform.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <thread>

namespace platform
{
namespace
{
// Short polls: a waiting save must find the gap between two saves of another
// instance, and most saves take a few milliseconds.
constexpr double firstPollMs = 0.05;
constexpr double longestPollMs = 1.0;
std::atomic<int> lockTimeoutMs{3000};

template <typename TryLock> bool pollUntil(int timeoutMs, TryLock&& tryLock)
{
    const double deadline = highResolutionMilliseconds() + timeoutMs;
    double pause = firstPollMs;
    for (;;)
    {
        // Trying before looking at the clock means a timeout of 0 still makes one attempt.
        if (tryLock())
            return true;
        if (highResolutionMilliseconds() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(pause * 1000.0)));
        // Pauses grow 0.05, 0.1, 0.2, 0.4, 0.8 and then stay at 1 ms, so a long wait does not
        // spin.
        pause = std::min(pause * 2.0, longestPollMs);
    }
}
} // namespace

int settingsLockTimeoutMs() noexcept
{
    return lockTimeoutMs;
}

void setSettingsLockTimeoutMs(int milliseconds) noexcept
{
    lockTimeoutMs = milliseconds;
}

juce::File lockFileFor(const juce::File& file)
{
    return file.getSiblingFile(file.getFileName() + ".lock");
}

#if JUCE_WINDOWS
FileLock::FileLock(const juce::File& lockFile, int timeoutMs)
{
    // Full sharing lets other instances open the file too, so they compete at the lock and not at
    // the open.
    const HANDLE h = CreateFileW(lockFile.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    const bool locked =
        pollUntil(timeoutMs,
                  [h]
                  {
                      // The zeroed offset and the maximum length cover the whole file; the unlock
                      // must name the same range.
                      OVERLAPPED whole = {};
                      return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                                        MAXDWORD, &whole) != FALSE;
                  });
    // The handle is stored only once locked, so a non-null member means the lock is held and the
    // destructor has something to release.
    if (locked)
        handle = h;
    else
        CloseHandle(h);
}

FileLock::~FileLock()
{
    if (handle != nullptr)
    {
        OVERLAPPED whole = {};
        UnlockFileEx(static_cast<HANDLE>(handle), 0, MAXDWORD, MAXDWORD, &whole);
        CloseHandle(static_cast<HANDLE>(handle));
    }
}

bool FileLock::isLocked() const noexcept
{
    return handle != nullptr;
}
#else
FileLock::FileLock(const juce::File& lockFile, int timeoutMs)
{
    int f = -1;
    // A signal can interrupt open, which is no real failure, so it is retried. O_CLOEXEC stops
    // programs started through exec from inheriting the descriptor and keeping the lock alive.
    do
        f = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    while (f < 0 && errno == EINTR);
    if (f < 0)
        return;
    // flock locks belong to the open file, so two instances in one process
    // exclude each other as well as two processes do.
    const bool locked = pollUntil(timeoutMs, [f] { return ::flock(f, LOCK_EX | LOCK_NB) == 0; });
    if (locked)
        fd = f;
    else
        ::close(f);
}

FileLock::~FileLock()
{
    if (fd >= 0)
    {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
}

bool FileLock::isLocked() const noexcept
{
    return fd >= 0;
}
#endif
} // namespace platform
