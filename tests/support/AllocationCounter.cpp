#include "AllocationCounter.h"

#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#endif
#include <new>

namespace
{
thread_local std::size_t threadAllocations = 0;
} // namespace

// JUCE's containers (Array, HeapBlock, MidiBuffer, AudioBuffer) allocate with
// malloc and realloc rather than operator new, so those are counted as well
// where the C library lets a program replace them (glibc). On Windows the C
// runtime is a DLL whose callers import malloc directly: only operator new is
// counted there.
#if !defined(_WIN32)
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);

    void* malloc(std::size_t size)
    {
        ++threadAllocations;
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size)
    {
        ++threadAllocations;
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        ++threadAllocations;
        return __libc_realloc(p, size);
    }
}
#endif

namespace
{

void* countedAllocate(std::size_t size)
{
    ++threadAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAllocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++threadAllocations;
    const auto a = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
#if defined(_WIN32)
    // The Windows C runtime has no aligned_alloc; its aligned blocks need _aligned_free.
    if (void* p = _aligned_malloc(rounded, a))
        return p;
#else
    if (void* p = std::aligned_alloc(a, rounded))
        return p;
#endif
    throw std::bad_alloc();
}

void releaseAligned(void* p) noexcept
{
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}
} // namespace

void* operator new(std::size_t size)
{
    return countedAllocate(size);
}
void* operator new[](std::size_t size)
{
    return countedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++threadAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    ++threadAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return countedAllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return countedAllocateAligned(size, a);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    releaseAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    releaseAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    releaseAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    releaseAligned(p);
}

namespace testing_support
{
std::size_t allocationsOnThisThread() noexcept
{
    return threadAllocations;
}

ScopedAllocationCount::ScopedAllocationCount() noexcept : start(threadAllocations) {}
ScopedAllocationCount::~ScopedAllocationCount() = default;
std::size_t ScopedAllocationCount::count() const noexcept
{
    return threadAllocations - start;
}
} // namespace testing_support
