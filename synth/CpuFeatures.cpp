#include "CpuFeatures.h"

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
} // namespace synth
