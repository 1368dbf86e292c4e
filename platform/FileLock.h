#pragma once

#include <juce_core/juce_core.h>

// An exclusive lock shared by every process on the machine (and every instance
// in one process), held on a lock file beside the settings file it guards. The
// lock goes with the process: one that dies holding it leaves nothing stuck.
namespace platform
{
class FileLock
{
public:
    // Waits at most timeoutMs for the lock, creating the lock file when missing.
    FileLock(const juce::File& lockFile, int timeoutMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const noexcept;

private:
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    int fd = -1;
#endif
};

// How long a save waits for another instance's save before it gives up and
// fails (3 s). Tests shorten it.
int settingsLockTimeoutMs() noexcept;
void setSettingsLockTimeoutMs(int milliseconds) noexcept;

// "<name>.lock" beside `file`.
juce::File lockFileFor(const juce::File& file);
} // namespace platform
