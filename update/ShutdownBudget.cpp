#include "ShutdownBudget.h"

#include <algorithm>

ShutdownBudget::ShutdownBudget(int budgetMs, Clock clockToUse)
    : budget(budgetMs), clock(std::move(clockToUse)), start(clock())
{
}

double ShutdownBudget::elapsedMs() const
{
    return clock() - start;
}

int ShutdownBudget::remainingMs() const
{
    // A clock that went backwards grants no more than the whole budget.
    const auto left = static_cast<double>(budget) - std::max(elapsedMs(), 0.0);
    return left > 0.0 ? static_cast<int>(left) : 0;
}
