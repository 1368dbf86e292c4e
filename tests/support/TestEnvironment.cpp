#include "TestEnvironment.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace testing_support
{
void setTestVariable(const char* name, const char* value)
{
#if JUCE_WINDOWS
    // The C runtime's setenv is missing on Windows; the process's own block is
    // what the code under test reads.
    SetEnvironmentVariableW(juce::String::fromUTF8(name).toWideCharPointer(),
                            juce::String::fromUTF8(value).toWideCharPointer());
#else
    ::setenv(name, value, 1);
#endif
}

void unsetTestVariable(const char* name)
{
#if JUCE_WINDOWS
    SetEnvironmentVariableW(juce::String::fromUTF8(name).toWideCharPointer(), nullptr);
#else
    ::unsetenv(name);
#endif
}

bool runningUnderWine()
{
#if JUCE_WINDOWS
    // Wine's ntdll exports its version; Windows' does not.
    const auto ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
} // namespace testing_support
