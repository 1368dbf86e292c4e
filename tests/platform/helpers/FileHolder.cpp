// A second process for the Windows platform tests: it holds a file open, or
// the settings lock, for a while, and says "ready" once it does.
//   velmor-file-holder open-shared <file> <ms>   (read, write and delete shared)
//   velmor-file-holder open-exclusive <file> <ms> (others may only read)
//   velmor-file-holder lock <lock file> <ms>
#include "platform/FileLock.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const juce::File file(juce::String::fromUTF8(argv[2]));
    const auto holdMs = static_cast<DWORD>(juce::String(argv[3]).getIntValue());
    const auto ready = []
    {
        std::puts("ready");
        std::fflush(stdout);
    };

    if (std::strcmp(argv[1], "lock") == 0)
    {
        const platform::FileLock lock(file, 0);
        if (!lock.isLocked())
            return 3;
        ready();
        Sleep(holdMs);
        return 0;
    }
    const bool shared = std::strcmp(argv[1], "open-shared") == 0;
    if (!shared && std::strcmp(argv[1], "open-exclusive") != 0)
        return 2;
    const DWORD sharing = shared ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
    const HANDLE handle = CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_READ, sharing,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 3;
    ready();
    Sleep(holdMs);
    CloseHandle(handle);
    return 0;
}
