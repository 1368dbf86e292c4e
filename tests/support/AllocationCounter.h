#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations made by the current thread while a scope is open.
// The test binary replaces the global operator new to feed it.
namespace testing_support
{
std::size_t allocationsOnThisThread() noexcept;

class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept;
    ~ScopedAllocationCount();
    std::size_t count() const noexcept;

private:
    std::size_t start;
};
} // namespace testing_support
