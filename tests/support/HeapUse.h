#pragma once

#include <cstddef>

namespace testing_support
{
// Bytes the process's heap holds now, for tests that bound how much an
// operation keeps: glibc's count of allocated bytes on Linux, the process's
// private bytes on Windows (which also count what the heap keeps in reserve).
std::size_t heapBytesInUse();
} // namespace testing_support
