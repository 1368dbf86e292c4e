/*
 * Keeps the mapping in two mirrored tables, the controller of each parameter and the parameter
 * bits of each controller, so a lookup either way is one atomic load. After construction both
 * change only in assignLocked and forgetLocked, under the writing mutex. Learning runs through two
 * atomics: startLearning names the parameter, controllerMoved keeps the first controller heard,
 * and a later finishLearning turns the pair into an assignment.
 */
#include "MidiMapping.h"

namespace velmor
{
namespace
{
bool isParameter(int index) noexcept
{
    return index >= 0 && index < param::count;
}

bool isController(int controller) noexcept
{
    return controller >= 0 && controller < MidiMapping::controllerCount;
}

std::uint64_t bitOf(param::Index parameter) noexcept
{
    return std::uint64_t{1} << static_cast<unsigned>(parameter);
}
} // namespace

MidiMapping::MidiMapping() noexcept
{
    for (auto& c : controllerOf)
        c.store(none);
    for (auto& m : movedBy)
        m.store(0);
}

void MidiMapping::assign(param::Index parameter, int controller)
{
    const std::lock_guard<std::mutex> lock(writing);
    assignLocked(parameter, controller);
}

void MidiMapping::assignLocked(param::Index parameter, int controller) noexcept
{
    if (!isParameter(parameter) || !isController(controller))
        return;
    // Clears the parameter's bit at its former controller first; otherwise a move from CC 1 to CC
    // 7 would leave both driving it.
    forgetLocked(parameter);
    controllerOf[static_cast<std::size_t>(parameter)].store(controller, std::memory_order_release);
    movedBy[static_cast<std::size_t>(controller)].fetch_or(bitOf(parameter), std::memory_order_acq_rel);
}

void MidiMapping::forget(param::Index parameter)
{
    const std::lock_guard<std::mutex> lock(writing);
    forgetLocked(parameter);
}

void MidiMapping::forgetLocked(param::Index parameter) noexcept
{
    if (!isParameter(parameter))
        return;
    const int old =
        controllerOf[static_cast<std::size_t>(parameter)].exchange(none, std::memory_order_acq_rel);
    // The range check also skips none (-1), which comes back when the parameter had no controller.
    if (isController(old))
        movedBy[static_cast<std::size_t>(old)].fetch_and(~bitOf(parameter), std::memory_order_acq_rel);
}

void MidiMapping::clear()
{
    const std::lock_guard<std::mutex> lock(writing);
    for (int p = 0; p < param::count; ++p)
        forgetLocked(static_cast<param::Index>(p));
}

void MidiMapping::setEntries(const Entries& entries)
{
    const std::lock_guard<std::mutex> lock(writing);
    // Not clear(), which would lock the non-recursive mutex a second time.
    for (int p = 0; p < param::count; ++p)
        forgetLocked(static_cast<param::Index>(p));
    // Applied in order: for a parameter listed twice, the last valid controller wins.
    for (const auto& [parameter, controller] : entries)
        assignLocked(parameter, controller);
}

MidiMapping::Entries MidiMapping::entries() const
{
    const std::lock_guard<std::mutex> lock(writing);
    Entries result;
    for (int p = 0; p < param::count; ++p)
        if (const int c = controllerFor(static_cast<param::Index>(p)); c != none)
            result.emplace_back(static_cast<param::Index>(p), c);
    return result;
}

int MidiMapping::controllerFor(param::Index parameter) const noexcept
{
    return isParameter(parameter)
               ? controllerOf[static_cast<std::size_t>(parameter)].load(std::memory_order_acquire)
               : none;
}

void MidiMapping::startLearning(param::Index parameter) noexcept
{
    if (!isParameter(parameter))
        return;
    // What was heard before this learn began belongs to no one.
    heard.store(none, std::memory_order_release);
    // Set after heard is emptied: controllerMoved ignores controllers until it sees a parameter
    // here, so emptying heard later could discard the first one.
    learning.store(parameter, std::memory_order_release);
}

void MidiMapping::cancelLearning() noexcept
{
    learning.store(none, std::memory_order_release);
    heard.store(none, std::memory_order_release);
}

bool MidiMapping::finishLearning()
{
    const int parameter = learning.load(std::memory_order_acquire);
    if (parameter == none)
        return false;
    const int controller = heard.load(std::memory_order_acquire);
    if (controller == none)
        return false;
    assign(static_cast<param::Index>(parameter), controller);
    // A learn begun again meanwhile keeps waiting.
    int expected = parameter;
    // Fails if startLearning has switched from, say, parameter 3 to 5 since the load above; 5 then
    // stays, and heard is left alone.
    if (learning.compare_exchange_strong(expected, none, std::memory_order_acq_rel))
        heard.store(none, std::memory_order_release);
    return true;
}
} // namespace velmor
