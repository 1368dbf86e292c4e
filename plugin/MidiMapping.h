#pragma once

#include "ParameterIds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace velmor
{
// Which MIDI controller (CC 0 to 119, any channel) moves which parameter. A
// parameter has at most one controller; a controller may move several
// parameters. The audio thread reads it through atomics only: per controller
// one word with a bit for each parameter it moves. Assigning, forgetting and
// learning run on the message thread, and a restored state sets it from a
// host's thread: writers take a lock between them, which the audio thread
// never takes. A reader may see one change half made, which costs at most one
// message going to the old or the new parameter.
class MidiMapping
{
public:
    // 120 to 127 are the channel mode messages, never assignable.
    static constexpr int controllerCount = 120;
    static constexpr int none = -1;

    using Entry = std::pair<param::Index, int>; // parameter, controller
    using Entries = std::vector<Entry>;         // ordered by parameter

    MidiMapping() noexcept;

    // A controller outside 0..119 or a parameter outside the layout is ignored.
    void assign(param::Index parameter, int controller);
    void forget(param::Index parameter);
    void clear();
    void setEntries(const Entries& entries);
    Entries entries() const;

    int controllerFor(param::Index parameter) const noexcept;
    // Bit i set: the controller moves parameter i. Audio thread.
    std::uint64_t parametersFor(int controller) const noexcept
    {
        return controller >= 0 && controller < controllerCount
                   ? movedBy[static_cast<std::size_t>(controller)].load(std::memory_order_acquire)
                   : 0;
    }

    // Learning: the next controller that moves is assigned to the parameter.
    void startLearning(param::Index parameter) noexcept;
    void cancelLearning() noexcept;
    // The parameter waiting for a controller, or none.
    int learningParameter() const noexcept { return learning.load(std::memory_order_acquire); }
    // Audio thread, for every controller message 0..119: while learning, the
    // first one is kept for finishLearning.
    void controllerMoved(int controller) noexcept
    {
        if (learning.load(std::memory_order_relaxed) == none)
            return;
        int expected = none;
        heard.compare_exchange_strong(expected, controller, std::memory_order_acq_rel);
    }
    // Message thread: assigns the controller heard while learning. True when it did.
    bool finishLearning();

private:
    static_assert(param::count <= 64, "one bit per parameter in a 64-bit word");

    void assignLocked(param::Index parameter, int controller) noexcept;
    void forgetLocked(param::Index parameter) noexcept;

    mutable std::mutex writing;

    std::array<std::atomic<int>, param::count> controllerOf;
    std::array<std::atomic<std::uint64_t>, controllerCount> movedBy;
    std::atomic<int> learning{none};
    std::atomic<int> heard{none};
};
} // namespace velmor
