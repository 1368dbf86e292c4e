#pragma once

namespace synth
{
// True when the processor has AVX2 and fused multiply-add, for the kernels
// compiled for both. Safe to call during static initialisation.
bool cpuHasAvx2Fma() noexcept;

// Whether the engine runs its AVX2 kernels: the processor must have them and
// the environment variable VELMOR_GENERIC_KERNELS=1 (read once, at load) must
// not ask for the generic ones. Every kernel choice in the engine goes
// through here. Real-time safe: one relaxed atomic load after the first call.
bool useAvx2Kernels() noexcept;

// Lets a test run the generic kernels (true) or the processor's best (false)
// on this machine. Not for use while a render runs on another thread.
void forceGenericKernels(bool generic) noexcept;
} // namespace synth
