#pragma once

namespace synth
{
// True when the processor has AVX2 and fused multiply-add, for the kernels
// compiled for both. Safe to call during static initialisation.
bool cpuHasAvx2Fma() noexcept;
} // namespace synth
