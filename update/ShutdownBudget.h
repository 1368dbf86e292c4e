#pragma once

#include <functional>

// One allowance of milliseconds shared by every wait of a shutdown: each wait
// may take only what the earlier ones left. The clock is the platform's
// high-resolution counter; a test gives its own.
class ShutdownBudget
{
public:
    using Clock = std::function<double()>; // milliseconds from any fixed origin

    ShutdownBudget(int budgetMs, Clock clockToUse);

    // What the next wait may take: the budget less the time since the start,
    // truncated to whole milliseconds, never below 0 nor above the budget.
    int remainingMs() const;
    double elapsedMs() const;

private:
    const int budget;
    const Clock clock;
    const double start;
};
