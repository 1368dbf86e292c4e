#include "Platform.h"

#if JUCE_WINDOWS
#include <shlobj.h>
#include <windows.h>
#else
#include <cerrno>
#include <dlfcn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;
#endif

#include <mutex>
#include <vector>

namespace platform
{
namespace
{
std::mutex overrideMutex;
juce::File overrideFolder;
} // namespace

juce::File userApplicationDataFolder()
{
#if JUCE_WINDOWS
    wchar_t path[MAX_PATH + 256] = {};
    if (SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE))
        return juce::File(juce::String(path));
#endif
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
}

juce::File settingsFolder()
{
    {
        const std::lock_guard<std::mutex> lock(overrideMutex);
        if (overrideFolder != juce::File())
            return overrideFolder;
    }
    const auto fromEnvironment = environmentVariable("VELMOR_SETTINGS_DIR");
    if (fromEnvironment.isNotEmpty() && juce::File::isAbsolutePath(fromEnvironment))
        return juce::File(fromEnvironment);
    return userApplicationDataFolder().getChildFile("Ardek").getChildFile("VELMOR SYNTH Free");
}

void setSettingsFolderOverride(const juce::File& folder)
{
    const std::lock_guard<std::mutex> lock(overrideMutex);
    overrideFolder = folder;
}

void clearSettingsFolderOverride()
{
    setSettingsFolderOverride(juce::File());
}

juce::String environmentVariable(const juce::String& name)
{
#if JUCE_WINDOWS
    // Sized by the system: a value may be as long as 32767 characters.
    return environmentVariableIfSet(name).value_or(juce::String());
#else
    if (const char* value = std::getenv(name.toRawUTF8()))
        return juce::String::fromUTF8(value);
    return {};
#endif
}

std::optional<juce::String> environmentVariableIfSet(const juce::String& name)
{
#if JUCE_WINDOWS
    // The first call asks for the size (with the terminator); a set but empty
    // variable needs 1, an absent one reports ERROR_ENVVAR_NOT_FOUND.
    SetLastError(ERROR_SUCCESS);
    const auto needed = GetEnvironmentVariableW(name.toWideCharPointer(), nullptr, 0);
    if (needed == 0)
    {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return std::nullopt;
        return juce::String();
    }
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    const auto length = GetEnvironmentVariableW(name.toWideCharPointer(), buffer.data(), needed + 1);
    if (length > needed)
        return std::nullopt; // changed between the two calls
    return juce::String(buffer.data(), static_cast<size_t>(length));
#else
    if (const char* value = std::getenv(name.toRawUTF8()))
        return juce::String::fromUTF8(value);
    return std::nullopt;
#endif
}

bool setEnvironmentVariable(const juce::String& name, const juce::String& value)
{
#if JUCE_WINDOWS
    // The process's own block, which GetEnvironmentVariableW and CreateProcess read.
    return SetEnvironmentVariableW(name.toWideCharPointer(), value.toWideCharPointer()) != FALSE;
#else
    return ::setenv(name.toRawUTF8(), value.toRawUTF8(), 1) == 0;
#endif
}

bool unsetEnvironmentVariable(const juce::String& name)
{
#if JUCE_WINDOWS
    return SetEnvironmentVariableW(name.toWideCharPointer(), nullptr) != FALSE ||
           GetLastError() == ERROR_ENVVAR_NOT_FOUND;
#else
    return ::unsetenv(name.toRawUTF8()) == 0;
#endif
}

double highResolutionMilliseconds() noexcept
{
#if JUCE_WINDOWS
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
#else
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
#endif
}

bool pinCurrentModule() noexcept
{
    static const char anchor = 0;
#if JUCE_WINDOWS
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              reinterpret_cast<LPCWSTR>(&anchor), &module) != 0;
#else
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr)
        return false;
    // A second reference that is never released, and RTLD_NODELETE so that even
    // the host's final dlclose leaves the code mapped.
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
#endif
}

#if !JUCE_WINDOWS && !JUCE_MAC
namespace
{
juce::File findExecutableOnPath(const juce::String& name)
{
    for (const auto& folder : juce::StringArray::fromTokens(environmentVariable("PATH"), ":", ""))
    {
        if (!juce::File::isAbsolutePath(folder))
            continue;
        const auto candidate = juce::File(folder).getChildFile(name);
        if (candidate.existsAsFile() && access(candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}
} // namespace
#endif

bool openInDefaultBrowser(const juce::String& address)
{
#if JUCE_WINDOWS || JUCE_MAC
    // ShellExecute and the workspace open a URL without any command interpreter.
    return juce::URL(address).launchInDefaultBrowser();
#else
    const auto opener = findExecutableOnPath("xdg-open");
    if (opener == juce::File())
        return false;
    // Everything the child needs is prepared before forking: between fork and
    // exec only async-signal-safe calls are allowed in a threaded host.
    const std::string path = opener.getFullPathName().toStdString();
    const std::string argument = address.toStdString();
    char* const argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(argument.c_str()), nullptr};

    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        // The grandchild runs the opener; the child leaves at once so it can be
        // reaped here and the opener belongs to init, not to the host.
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            setsid();
            execve(argv[0], argv, environ);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}
} // namespace platform
