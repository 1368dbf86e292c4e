#include "FilterLanes.h"

#include "CpuFeatures.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi" // the vectors never cross a non-inlined boundary
#endif

namespace synth
{
namespace
{
using F8 = float __attribute__((vector_size(32)));

VELMOR_FAST_INLINE F8 load8(const float* p) noexcept
{
    F8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

VELMOR_FAST_INLINE void store8(float* p, F8 v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

// V vectors of eight lanes each, advanced together sample by sample. The
// expressions are those of the voice filter's step, lane by lane.
template <int Type, std::size_t V> VELMOR_FAST_INLINE void runLanes(FilterLanes::Block& b, int n) noexcept
{
    F8 s0[V], s1[V], t0[V], t1[V];
    for (std::size_t v = 0; v < V; ++v)
    {
        s0[v] = load8(b.s0 + 8 * v);
        s1[v] = load8(b.s1 + 8 * v);
        t0[v] = load8(b.t0 + 8 * v);
        t1[v] = load8(b.t1 + 8 * v);
    }
    for (int i = 0; i < n; ++i)
        for (std::size_t v = 0; v < V; ++v)
        {
            const F8 a0 = load8(b.c0 + 8 * v), a1 = load8(b.c1 + 8 * v), a2 = load8(b.c2 + 8 * v);
            const F8 x = load8(b.io[i] + 8 * v);
            const F8 d = x - s1[v];
            const F8 n0 = a1 * d + a0 * s0[v];
            const F8 n1 = a2 * d + (a1 * s0[v] + s1[v]);
            const F8 bp = 0.5f * (s0[v] + n0);
            const F8 lp = 0.5f * (s1[v] + n1);
            s0[v] = n0;
            s1[v] = n1;
            F8 y;
            if constexpr (Type == filterLp12)
                y = lp;
            else if constexpr (Type == filterHp12)
                y = x - load8(b.k + 8 * v) * bp - lp;
            else if constexpr (Type == filterBp12)
                y = bp;
            else
            {
                const F8 b0 = load8(b.e0 + 8 * v), b1 = load8(b.e1 + 8 * v), b2 = load8(b.e2 + 8 * v);
                const F8 d2 = lp - t1[v];
                const F8 m0 = b1 * d2 + b0 * t0[v];
                const F8 m1 = b2 * d2 + (b1 * t0[v] + t1[v]);
                y = 0.5f * (t1[v] + m1);
                t0[v] = m0;
                t1[v] = m1;
            }
            store8(b.io[i] + 8 * v, y);
        }
    for (std::size_t v = 0; v < V; ++v)
    {
        store8(b.s0 + 8 * v, s0[v]);
        store8(b.s1 + 8 * v, s1[v]);
        store8(b.t0 + 8 * v, t0[v]);
        store8(b.t1 + 8 * v, t1[v]);
    }
}

template <std::size_t V> VELMOR_FAST_INLINE void runType(FilterLanes::Block& b, int type, int n) noexcept
{
    switch (type)
    {
    case filterLp12:
        runLanes<filterLp12, V>(b, n);
        break;
    case filterHp12:
        runLanes<filterHp12, V>(b, n);
        break;
    case filterBp12:
        runLanes<filterBp12, V>(b, n);
        break;
    default:
        runLanes<filterLp24, V>(b, n);
        break;
    }
}

#define VELMOR_LANES_BODY                                                                                    \
    if (vectors == 1)                                                                                        \
        runType<1>(b, type, n);                                                                              \
    else                                                                                                     \
        runType<2>(b, type, n);

void runGeneric(FilterLanes::Block& b, int vectors, int type, int n) noexcept
{
    VELMOR_LANES_BODY
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Fused multiply-adds shorten each link of the recursions, as in the voice's own filter path.
__attribute__((target("avx2,fma"))) void runAvx2(FilterLanes::Block& b, int vectors, int type, int n) noexcept
{
    VELMOR_LANES_BODY
}

const bool useAvx2 = cpuHasAvx2Fma();

void run(FilterLanes::Block& b, int vectors, int type, int n) noexcept
{
    if (useAvx2)
        runAvx2(b, vectors, type, n);
    else
        runGeneric(b, vectors, type, n);
}
#else
void run(FilterLanes::Block& b, int vectors, int type, int n) noexcept
{
    runGeneric(b, vectors, type, n);
}
#endif
#undef VELMOR_LANES_BODY
} // namespace

void FilterLanes::load(int lane, const VoiceFilter& f, int channel, const float* signal, int n) noexcept
{
    block.c0[lane] = f.r1.c0;
    block.c1[lane] = f.r1.c1;
    block.c2[lane] = f.r1.c2;
    block.e0[lane] = f.r2.c0;
    block.e1[lane] = f.r2.c1;
    block.e2[lane] = f.r2.c2;
    block.k[lane] = f.c.k;
    block.s0[lane] = f.stage1[channel][0];
    block.s1[lane] = f.stage1[channel][1];
    block.t0[lane] = f.stage2[channel][0];
    block.t1[lane] = f.stage2[channel][1];
    for (int i = 0; i < n; ++i)
        block.io[i][lane] = signal[i];
}

void FilterLanes::addChannel(VoiceFilter& filter, int channel, float* signal, int n) noexcept
{
    load(count, filter, channel, signal, n);
    lane_[count++] = {&filter, channel, signal, nullptr};
}

void FilterLanes::addLinked(VoiceFilter& filter, float* signal, float* twin, int n) noexcept
{
    load(count, filter, 0, signal, n);
    lane_[count++] = {&filter, -1, signal, twin};
}

void FilterLanes::process(int filterType, int n) noexcept
{
    if (count == 0 || n <= 0)
        return;
    const int vectors = count > 8 ? 2 : 1;
    // Lanes past the last used one run with zero coefficients and state,
    // which keeps them at exactly zero whatever their input; only lanes the
    // previous chunk used need clearing.
    for (int lane = count; lane < used; ++lane)
    {
        block.c0[lane] = block.c1[lane] = block.c2[lane] = 0.0f;
        block.e0[lane] = block.e1[lane] = block.e2[lane] = block.k[lane] = 0.0f;
        block.s0[lane] = block.s1[lane] = block.t0[lane] = block.t1[lane] = 0.0f;
    }
    used = count;
    run(block, vectors, filterType, n);

    for (int lane = 0; lane < count; ++lane)
    {
        const Lane& l = lane_[lane];
        for (int i = 0; i < n; ++i)
            l.signal[i] = block.io[i][lane];
        VoiceFilter& f = *l.filter;
        const float state[4] = {block.s0[lane], block.s1[lane], block.t0[lane], block.t1[lane]};
        const auto keep = [&](int channel) noexcept
        {
            f.stage1[channel][0] = state[0];
            f.stage1[channel][1] = state[1];
            f.stage2[channel][0] = state[2];
            f.stage2[channel][1] = state[3];
        };
        if (l.channel >= 0)
            keep(l.channel);
        else
        {
            keep(0);
            keep(1);
            for (int i = 0; i < n; ++i)
                l.twin[i] = l.signal[i];
        }
    }
}
} // namespace synth
