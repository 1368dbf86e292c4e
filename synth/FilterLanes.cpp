/*
 * Runs the filters of several voices at once, with up to sixteen lanes grouped into one or two
 * vectors of eight. The add functions copy a voice filter's coefficients and state into per-lane
 * arrays and note which filter they came from. process then runs the kernel for the chosen type
 * over the signal rows in place and writes the advanced states back to those filters. A chunk
 * therefore goes begin, adds, process, and the filters and rows must stay valid until process
 * returns.
 */
#include "FilterLanes.h"

#include "CpuFeatures.h"
#include "OscillatorBank.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi" // the vectors never cross a non-inlined boundary
#endif

namespace synth
{
namespace
{
using osc::F8;
// Both go through memcpy, so neither the rows nor the Block arrays need 32-byte alignment.
constexpr auto load8 = osc::load;
constexpr auto store8 = osc::store;

// An 8 x 8 transpose: rows of eight samples of one lane become vectors of
// one sample across eight lanes, and back.
VELMOR_FAST_INLINE void transpose8(F8* r) noexcept
{
    using M = std::int32_t __attribute__((vector_size(32)));
    // Shuffle indices 0 to 7 pick from the first operand, 8 to 15 from the second. With rows a, b,
    // c and so on, t[0] becomes a0 b0 a1 b1 a4 b4 a5 b5, u[0] becomes a0 b0 c0 d0 a4 b4 c4 d4, and
    // r[0] ends as a0 to h0. Applying the transpose twice restores the input.
    const M lo{0, 8, 1, 9, 4, 12, 5, 13}, hi{2, 10, 3, 11, 6, 14, 7, 15};
    const M pairLo{0, 1, 8, 9, 4, 5, 12, 13}, pairHi{2, 3, 10, 11, 6, 7, 14, 15};
    const M halfLo{0, 1, 2, 3, 8, 9, 10, 11}, halfHi{4, 5, 6, 7, 12, 13, 14, 15};
    F8 t[8], u[8];
    for (int i = 0; i < 4; ++i)
    {
        t[2 * i] = __builtin_shuffle(r[2 * i], r[2 * i + 1], lo);
        t[2 * i + 1] = __builtin_shuffle(r[2 * i], r[2 * i + 1], hi);
    }
    for (int i = 0; i < 2; ++i)
    {
        u[4 * i] = __builtin_shuffle(t[4 * i], t[4 * i + 2], pairLo);
        u[4 * i + 1] = __builtin_shuffle(t[4 * i], t[4 * i + 2], pairHi);
        u[4 * i + 2] = __builtin_shuffle(t[4 * i + 1], t[4 * i + 3], pairLo);
        u[4 * i + 3] = __builtin_shuffle(t[4 * i + 1], t[4 * i + 3], pairHi);
    }
    for (int i = 0; i < 4; ++i)
    {
        r[i] = __builtin_shuffle(u[i], u[i + 4], halfLo);
        r[i + 4] = __builtin_shuffle(u[i], u[i + 4], halfHi);
    }
}

// V vectors of eight lanes each, advanced together sample by sample, eight
// samples at a time. The expressions are those of the voice filter's step,
// lane by lane.
template <int Type, std::size_t V>
VELMOR_FAST_INLINE void runLanes(FilterLanes::Block& b, float* const* rows, float* const* twins,
                                 int n) noexcept
{
    // Local copies let the states stay in registers through the loop instead of going to memory at
    // every sample.
    F8 s0[V], s1[V], t0[V], t1[V];
    for (std::size_t v = 0; v < V; ++v)
    {
        s0[v] = load8(b.s0 + 8 * v);
        s1[v] = load8(b.s1 + 8 * v);
        t0[v] = load8(b.t0 + 8 * v);
        t1[v] = load8(b.t1 + 8 * v);
    }
    for (int h = 0; h < n; h += 8)
    {
        // Whole groups of eight are loaded and stored even when fewer are filtered. With n = 12
        // the second group has m = 4: samples 12 to 15 return to the row unfiltered and are copied
        // to the twin, while the states advance by only four steps.
        const int m = n - h < 8 ? n - h : 8;
        F8 x[V][8];
        for (std::size_t v = 0; v < V; ++v)
        {
            for (std::size_t l = 0; l < 8; ++l)
                x[v][l] = load8(rows[8 * v + l] + h);
            transpose8(x[v]);
        }
        for (int i = 0; i < m; ++i)
            for (std::size_t v = 0; v < V; ++v)
            {
                const F8 a0 = load8(b.c0 + 8 * v), a1 = load8(b.c1 + 8 * v), a2 = load8(b.c2 + 8 * v);
                const F8 in = x[v][i];
                const F8 d = in - s1[v];
                // The coefficients are already doubled, so n0 and n1 are the next states directly,
                // and each output is the mean of old and new state. All four lines need the old s0
                // and s1, which is why the states are replaced only afterwards.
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
                    y = in - load8(b.k + 8 * v) * bp - lp;
                else if constexpr (Type == filterBp12)
                    y = bp;
                else
                {
                    // The second stage takes the first one's low-pass as its input. The other
                    // types skip it, so t0 and t1 pass through unchanged.
                    const F8 b0 = load8(b.e0 + 8 * v), b1 = load8(b.e1 + 8 * v), b2 = load8(b.e2 + 8 * v);
                    const F8 d2 = lp - t1[v];
                    const F8 m0 = b1 * d2 + b0 * t0[v];
                    const F8 m1 = b2 * d2 + (b1 * t0[v] + t1[v]);
                    y = 0.5f * (t1[v] + m1);
                    t0[v] = m0;
                    t1[v] = m1;
                }
                x[v][i] = y;
            }
        for (std::size_t v = 0; v < V; ++v)
        {
            transpose8(x[v]);
            for (std::size_t l = 0; l < 8; ++l)
            {
                store8(rows[8 * v + l] + h, x[v][l]);
                store8(twins[8 * v + l] + h, x[v][l]);
            }
        }
    }
    for (std::size_t v = 0; v < V; ++v)
    {
        store8(b.s0 + 8 * v, s0[v]);
        store8(b.s1 + 8 * v, s1[v]);
        store8(b.t0 + 8 * v, t0[v]);
        store8(b.t1 + 8 * v, t1[v]);
    }
}

// Chooses the type once per call, so the sample loop contains no branch on it. An unlisted type
// runs as the 24 dB low-pass.
template <std::size_t V>
VELMOR_FAST_INLINE void runType(FilterLanes::Block& b, float* const* rows, float* const* twins, int type,
                                int n) noexcept
{
    switch (type)
    {
    case filterLp12:
        runLanes<filterLp12, V>(b, rows, twins, n);
        break;
    case filterHp12:
        runLanes<filterHp12, V>(b, rows, twins, n);
        break;
    case filterBp12:
        runLanes<filterBp12, V>(b, rows, twins, n);
        break;
    default:
        runLanes<filterLp24, V>(b, rows, twins, n);
        break;
    }
}

// Everything below this body is force-inlined, so each function that expands it gets its own
// kernels, built for its own instruction set.
#define VELMOR_LANES_BODY                                                                                    \
    if (vectors == 1)                                                                                        \
        runType<1>(b, rows, twins, type, n);                                                                 \
    else                                                                                                     \
        runType<2>(b, rows, twins, type, n);

void runGeneric(FilterLanes::Block& b, float* const* rows, float* const* twins, int vectors, int type,
                int n) noexcept
{
    VELMOR_LANES_BODY
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Fused multiply-adds shorten each link of the recursions, as in the voice's own filter path.
__attribute__((target("avx2,fma"))) void runAvx2(FilterLanes::Block& b, float* const* rows,
                                                 float* const* twins, int vectors, int type, int n) noexcept
{
    VELMOR_LANES_BODY
}

// Fused operations round once instead of twice, so the two paths may differ in the last bits.
void run(FilterLanes::Block& b, float* const* rows, float* const* twins, int vectors, int type,
         int n) noexcept
{
    if (useAvx2Kernels())
        runAvx2(b, rows, twins, vectors, type, n);
    else
        runGeneric(b, rows, twins, vectors, type, n);
}
#else
void run(FilterLanes::Block& b, float* const* rows, float* const* twins, int vectors, int type,
         int n) noexcept
{
    runGeneric(b, rows, twins, vectors, type, n);
}
#endif
#undef VELMOR_LANES_BODY
} // namespace

// Takes the next lane, which the caller must first have secured with hasRoom. A linked lane
// (channel -1) starts from channel 0's state.
void FilterLanes::add(VoiceFilter& f, int channel, float* signal, float* twin) noexcept
{
    const int lane = count++;
    const int from = channel >= 0 ? channel : 0;
    block.c0[lane] = f.r1.c0;
    block.c1[lane] = f.r1.c1;
    block.c2[lane] = f.r1.c2;
    block.e0[lane] = f.r2.c0;
    block.e1[lane] = f.r2.c1;
    block.e2[lane] = f.r2.c2;
    block.k[lane] = f.c.k;
    block.s0[lane] = f.stage1[from][0];
    block.s1[lane] = f.stage1[from][1];
    block.t0[lane] = f.stage2[from][0];
    block.t1[lane] = f.stage2[from][1];
    rows[lane] = signal;
    twins[lane] = twin;
    owners[lane] = {&f, channel};
}

void FilterLanes::addChannel(VoiceFilter& filter, int channel, float* signal) noexcept
{
    // With the signal as its own twin, the kernel's second store just repeats the first.
    add(filter, channel, signal, signal);
}

void FilterLanes::addLinked(VoiceFilter& filter, float* signal, float* twin) noexcept
{
    add(filter, -1, signal, twin);
}

void FilterLanes::process(int filterType, int n) noexcept
{
    if (count == 0 || n <= 0)
        return;
    // Eight lanes still fit one vector; a ninth brings in the second.
    const int vectors = count > 8 ? 2 : 1;
    // Lanes past the last used one run on a spare row with zero
    // coefficients and state, which keeps them at exactly zero; only lanes
    // the previous chunk used need clearing.
    for (int lane = count; lane < used; ++lane)
    {
        // After a chunk of 12 lanes, one of 9 clears lanes 9 to 11.
        block.c0[lane] = block.c1[lane] = block.c2[lane] = 0.0f;
        block.e0[lane] = block.e1[lane] = block.e2[lane] = block.k[lane] = 0.0f;
        block.s0[lane] = block.s1[lane] = block.t0[lane] = block.t1[lane] = 0.0f;
    }
    used = count;
    // The kernel loads whole vectors, so idle lanes need a valid row too: with 9 lanes in use,
    // lanes 9 to 15 share the spare one.
    for (int lane = count; lane < 8 * vectors; ++lane)
        rows[lane] = twins[lane] = spare;
    run(block, rows, twins, vectors, filterType, n);

    for (int lane = 0; lane < count; ++lane)
    {
        VoiceFilter& f = *owners[lane].filter;
        const int channel = owners[lane].channel;
        // A linked lane writes its state to both channels, so they continue from the same point if
        // they are later filtered separately. A single-channel lane leaves the other channel
        // alone.
        for (int c = 0; c < 2; ++c)
            if (channel < 0 || channel == c)
            {
                f.stage1[c][0] = block.s0[lane];
                f.stage1[c][1] = block.s1[lane];
                f.stage2[c][0] = block.t0[lane];
                f.stage2[c][1] = block.t1[lane];
            }
    }
}
} // namespace synth
