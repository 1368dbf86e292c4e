#include "CpuFeatures.h"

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
bool genericRequested() noexcept
{
    const char* value = std::getenv("VELMOR_GENERIC_KERNELS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}
} // namespace

namespace kernel_choice
{
std::atomic<int> current{notChosen};

int choose() noexcept
{
    const int wanted = cpuHasAvx2Fma() && !genericRequested() ? avx2 : generic;
    int expected = notChosen;
    current.compare_exchange_strong(expected, wanted, std::memory_order_relaxed);
    return current.load(std::memory_order_relaxed);
}

namespace
{
// The environment is read at load time, never first on the audio thread.
const int chosenAtLoad = choose();
} // namespace
} // namespace kernel_choice

void forceGenericKernels(bool generic) noexcept
{
    kernel_choice::current.store(generic || !cpuHasAvx2Fma() ? kernel_choice::generic : kernel_choice::avx2,
                                 std::memory_order_relaxed);
}
} // namespace synth
