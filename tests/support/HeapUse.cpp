/*
 * Takes a single process-wide memory reading, so a caller measures an operation by the difference
 * between two.
 */
#include "HeapUse.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>
#else
#include <malloc.h>
#endif

namespace testing_support
{
std::size_t heapBytesInUse()
{
#if JUCE_WINDOWS
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters);
    return counters.PrivateUsage;
#else
    const auto info = mallinfo2();
    // uordblks leaves out the large blocks malloc gets through mmap; hblkhd adds them.
    return info.uordblks + info.hblkhd;
#endif
}
} // namespace testing_support
