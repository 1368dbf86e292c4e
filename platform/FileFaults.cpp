/*
 * Counts file steps down to one chosen failure; the counter is atomic, so concurrent callers each
 * use up a different step.
 */
#include "FileFaults.h"

#include <atomic>

namespace platform::faults
{
namespace
{
std::atomic<int> stepsLeft{0};
std::atomic<bool> hasFired{false};
} // namespace

void failStep(int n) noexcept
{
    hasFired = false;
    stepsLeft = n;
}

void disarm() noexcept
{
    stepsLeft = 0;
}

bool fired() noexcept
{
    return hasFired;
}

bool failThisStep() noexcept
{
    int left = stepsLeft.load(std::memory_order_relaxed);
    while (left > 0)
        if (stepsLeft.compare_exchange_weak(left, left - 1))
        {
            // After failStep(3) the calls see 3, 2 and 1, and only the last fails.
            if (left != 1)
                return false;
            hasFired = true;
            return true;
        }
    return false;
}
} // namespace platform::faults
