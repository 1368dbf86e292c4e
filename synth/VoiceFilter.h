#pragma once

#include "FastMath.h"

#include <array>
#include <cmath>

namespace synth
{
struct SvfCoefficients
{
    float g = 0.1f;
    float k = 1.4f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
};

enum FilterType : int
{
    filterLp24 = 0,
    filterLp12 = 1,
    filterHp12 = 2,
    filterBp12 = 3
};

// Trapezoidal (topology-preserving) state-variable filter with two channels.
// "LP 24" runs a second, non-resonant Butterworth stage at the same cutoff.
// Coefficients are shared by both channels and updated at control rate.
class VoiceFilter
{
public:
    void reset() noexcept
    {
        for (auto& s : stage1)
            s[0] = s[1] = 0.0f;
        for (auto& s : stage2)
            s[0] = s[1] = 0.0f;
    }

    // The cutoff must already be clamped to 20 Hz .. 0.45 x sample rate.
    void updateCoefficients(float cutoffHz, float resonance, double sampleRate) noexcept
    {
        setPrewarped(prewarp(cutoffHz, sampleRate), resonance);
    }

    // The two halves of updateCoefficients, so that many filters can take
    // each half in turn: the prewarped cutoff g = tan(pi f / rate), then the
    // coefficients from g.
    static float prewarp(float cutoffHz, double sampleRate) noexcept
    {
        constexpr double pi = 3.14159265358979323846;
        return fast::tanHalfRange(static_cast<float>(pi * cutoffHz / sampleRate));
    }

    void setPrewarped(float g, float resonance) noexcept
    {
        const float r = resonance >= 0.0f ? (resonance <= 1.0f ? resonance : 1.0f) : 0.0f;
        c.g = g;
        c.k = 2.0f - 1.94f * r;
        constexpr float butterworthK = 1.4142135f;
        // Both denominators from one division: 1 / (x y) times y, and times x.
        const float da = 1.0f + g * (g + c.k), db = 1.0f + g * (g + butterworthK);
        const float both = 1.0f / (da * db);
        c.a1 = both * db;
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        b1 = both * da;
        b2 = g * b1;
        b3 = g * b2;
        r1 = {2.0f * c.a1 - 1.0f, 2.0f * c.a2, 2.0f * c.a3};
        r2 = {2.0f * b1 - 1.0f, 2.0f * b2, 2.0f * b3};
    }

    // One sample of one channel; the same arithmetic as the block versions.
    template <int Type> float process(int channel, float x) noexcept
    {
        return step<Type>(x, stage1[channel][0], stage1[channel][1], stage2[channel][0], stage2[channel][1]);
    }

    // Both channels in place over a run of samples, with the state held in
    // locals for the whole run.
    template <int Type> VELMOR_FAST_INLINE void processStereo(float* left, float* right, int n) noexcept
    {
        if constexpr (Type == filterLp24)
            processStereoLp24(left, right, n);
        else
        {
            // Left and right side by side in the lanes of one vector.
            using F2 = float __attribute__((vector_size(8)));
            const F2 a0{r1.c0, r1.c0}, a1{r1.c1, r1.c1}, a2{r1.c2, r1.c2};
            const float k = c.k;
            F2 s0{stage1[0][0], stage1[1][0]}, s1{stage1[0][1], stage1[1][1]};
            for (int i = 0; i < n; ++i)
            {
                const F2 x{left[i], right[i]};
                const F2 d = x - s1;
                const F2 n0 = a1 * d + a0 * s0;
                const F2 n1 = a2 * d + (a1 * s0 + s1);
                const F2 lp = 0.5f * (s1 + n1);
                const F2 bp = 0.5f * (s0 + n0);
                s0 = n0;
                s1 = n1;
                F2 y;
                if constexpr (Type == filterLp12)
                    y = lp;
                else if constexpr (Type == filterHp12)
                    y = x - k * bp - lp;
                else
                    y = bp;
                left[i] = y[0];
                right[i] = y[1];
            }
            stage1[0][0] = s0[0];
            stage1[1][0] = s0[1];
            stage1[0][1] = s1[0];
            stage1[1][1] = s1[1];
        }
    }

    // "LP 24" on both channels, left and right side by side in the lanes of
    // one vector per stage; per lane the arithmetic is that of step().
    VELMOR_FAST_INLINE void processStereoLp24(float* left, float* right, int n) noexcept
    {
        using F2 = float __attribute__((vector_size(8)));
        const auto recursion = [](const Recursion& r) noexcept {
            return std::array<F2, 3>{F2{r.c0, r.c0}, F2{r.c1, r.c1}, F2{r.c2, r.c2}};
        };
        const auto [a0, a1, a2] = recursion(r1);
        const auto [e0, e1, e2] = recursion(r2);
        F2 s0{stage1[0][0], stage1[1][0]}, s1{stage1[0][1], stage1[1][1]};
        F2 t0{stage2[0][0], stage2[1][0]}, t1{stage2[0][1], stage2[1][1]};
        for (int i = 0; i < n; ++i)
        {
            const F2 x{left[i], right[i]};
            const F2 d = x - s1;
            const F2 n0 = a1 * d + a0 * s0;
            const F2 n1 = a2 * d + (a1 * s0 + s1);
            const F2 lp = 0.5f * (s1 + n1);
            s0 = n0;
            s1 = n1;
            const F2 d2 = lp - t1;
            const F2 m0 = e1 * d2 + e0 * t0;
            const F2 m1 = e2 * d2 + (e1 * t0 + t1);
            const F2 lp2 = 0.5f * (t1 + m1);
            t0 = m0;
            t1 = m1;
            left[i] = lp2[0];
            right[i] = lp2[1];
        }
        stage1[0][0] = s0[0];
        stage1[1][0] = s0[1];
        stage1[0][1] = s1[0];
        stage1[1][1] = s1[1];
        stage2[0][0] = t0[0];
        stage2[1][0] = t0[1];
        stage2[0][1] = t1[0];
        stage2[1][1] = t1[1];
    }

    // Both channels from one: for identical inputs while both channels hold
    // the same state. Channel 0 runs, channel 1 takes its output and state.
    template <int Type> VELMOR_FAST_INLINE void processLinked(float* left, float* right, int n) noexcept
    {
        float s0 = stage1[0][0], s1 = stage1[0][1], t0 = stage2[0][0], t1 = stage2[0][1];
        for (int i = 0; i < n; ++i)
        {
            const float y = step<Type>(left[i], s0, s1, t0, t1);
            left[i] = y;
            right[i] = y;
        }
        stage1[0][0] = stage1[1][0] = s0;
        stage1[0][1] = stage1[1][1] = s1;
        stage2[0][0] = stage2[1][0] = t0;
        stage2[0][1] = stage2[1][1] = t1;
    }

    VELMOR_FAST_INLINE void processLinked(float* left, float* right, int n, int type) noexcept
    {
        switch (type)
        {
        case filterLp12:
            processLinked<filterLp12>(left, right, n);
            break;
        case filterHp12:
            processLinked<filterHp12>(left, right, n);
            break;
        case filterBp12:
            processLinked<filterBp12>(left, right, n);
            break;
        default:
            processLinked<filterLp24>(left, right, n);
            break;
        }
    }

    bool channelsMatch() const noexcept
    {
        return stage1[0][0] == stage1[1][0] && stage1[0][1] == stage1[1][1] && stage2[0][0] == stage2[1][0] &&
               stage2[0][1] == stage2[1][1];
    }

    VELMOR_FAST_INLINE void processStereo(float* left, float* right, int n, int type) noexcept
    {
        switch (type)
        {
        case filterLp12:
            processStereo<filterLp12>(left, right, n);
            break;
        case filterHp12:
            processStereo<filterHp12>(left, right, n);
            break;
        case filterBp12:
            processStereo<filterBp12>(left, right, n);
            break;
        default:
            processStereo<filterLp24>(left, right, n);
            break;
        }
    }

    float process(int channel, float x, int type) noexcept
    {
        switch (type)
        {
        case filterLp12:
            return process<filterLp12>(channel, x);
        case filterHp12:
            return process<filterHp12>(channel, x);
        case filterBp12:
            return process<filterBp12>(channel, x);
        default:
            return process<filterLp24>(channel, x);
        }
    }

    // A non-finite state would otherwise poison every later sample of the voice.
    void resetIfNotFinite() noexcept
    {
        const float sum = stage1[0][0] + stage1[0][1] + stage1[1][0] + stage1[1][1] + stage2[0][0] +
                          stage2[0][1] + stage2[1][0] + stage2[1][1];
        if (!std::isfinite(sum))
            reset();
    }

    const SvfCoefficients& coefficients() const noexcept { return c; }
    float state(int stage, int channel, int index) const noexcept
    {
        return stage == 0 ? stage1[channel][index] : stage2[channel][index];
    }

private:
    friend class FilterLanes; // runs many filters' recursions side by side

    // The trapezoidal state-variable step written as its state update,
    //   s0' = 2 bp - s0 = (2 a1 - 1) s0 + 2 a2 d,  s1' = 2 lp - s1 = s1 + 2 (a2 s0 + a3 d),
    // with d = x - s1. The outputs follow from old and new state,
    // bp = (s0 + s0') / 2 and lp = (s1 + s1') / 2, off the recursion's path,
    // which is so a few operations shorter per sample.
    struct Recursion
    {
        float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f; // 2 a1 - 1, 2 a2, 2 a3
    };

    VELMOR_FAST_INLINE static void advance(const Recursion& r, float x, float& s0, float& s1, float& bp,
                                           float& lp) noexcept
    {
        const float d = x - s1;
        const float n0 = r.c1 * d + r.c0 * s0;
        const float n1 = r.c2 * d + (r.c1 * s0 + s1); // two fused steps on the path from s1
        bp = 0.5f * (s0 + n0);
        lp = 0.5f * (s1 + n1);
        s0 = n0;
        s1 = n1;
    }

    template <int Type>
    VELMOR_FAST_INLINE float step(float x, float& s0, float& s1, float& t0, float& t1) const noexcept
    {
        float bp, lp;
        advance(r1, x, s0, s1, bp, lp);
        if constexpr (Type == filterLp12)
            return lp;
        else if constexpr (Type == filterHp12)
            return x - c.k * bp - lp;
        else if constexpr (Type == filterBp12)
            return bp;
        else
        {
            float bp2, lp2;
            advance(r2, lp, t0, t1, bp2, lp2);
            return lp2;
        }
    }

    Recursion r1, r2; // first stage; second ("LP 24") stage
    float stage1[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    float stage2[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
    SvfCoefficients c;
    float b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
};
} // namespace synth
