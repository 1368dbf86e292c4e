#include "CpuFeatures.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace synth
{
bool cpuHasAvx2Fma() noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The CPU model is initialised explicitly because this may run before
    // the runtime's own constructors.
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return has;
#else
    return false;
#endif
}

namespace
{
enum Choice : int
{
    notChosen,
    avx2,
    generic
};

// Constant-initialised, so a kernel called during another file's static
// initialisation still finds it in a defined state.
std::atomic<int> choice{notChosen};

bool genericRequested() noexcept
{
    const char* value = std::getenv("VELMOR_GENERIC_KERNELS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

int choose() noexcept
{
    const int wanted = cpuHasAvx2Fma() && !genericRequested() ? avx2 : generic;
    int expected = notChosen;
    choice.compare_exchange_strong(expected, wanted, std::memory_order_relaxed);
    return choice.load(std::memory_order_relaxed);
}

// The environment is read at load time, never first on the audio thread.
const int chosenAtLoad = choose();
} // namespace

bool useAvx2Kernels() noexcept
{
    const int c = choice.load(std::memory_order_relaxed);
    return (c == notChosen ? choose() : c) == avx2;
}

void forceGenericKernels(bool generic) noexcept
{
    choice.store(generic || !cpuHasAvx2Fma() ? Choice::generic : Choice::avx2, std::memory_order_relaxed);
}
} // namespace synth
