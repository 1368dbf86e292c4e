#pragma once

#include <atomic>

namespace synth
{
// True when the processor has AVX2 and fused multiply-add, for the kernels
// compiled for both. Safe to call during static initialisation.
bool cpuHasAvx2Fma() noexcept;

namespace kernel_choice
{
enum : int
{
    notChosen,
    avx2,
    generic
};
// Constant-initialised, so a kernel called during another file's static
// initialisation still finds it in a defined state.
extern std::atomic<int> current;
int choose() noexcept;
} // namespace kernel_choice

// Whether the engine runs its AVX2 kernels: the processor must have them and
// the environment variable VELMOR_GENERIC_KERNELS=1 (read once, at load) must
// not ask for the generic ones. Every kernel choice in the engine goes
// through here. Real-time safe: inline, one relaxed atomic load once chosen.
inline bool useAvx2Kernels() noexcept
{
    const int c = kernel_choice::current.load(std::memory_order_relaxed);
    return (__builtin_expect(c == kernel_choice::notChosen, 0) ? kernel_choice::choose() : c) ==
           kernel_choice::avx2;
}

// Lets a test run the generic kernels (true) or the processor's best (false)
// on this machine. Not for use while a render runs on another thread.
void forceGenericKernels(bool generic) noexcept;
} // namespace synth
