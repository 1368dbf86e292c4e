#pragma once

#include "VoiceFilter.h"

namespace synth
{
// The voices' filters side by side over one control chunk: one vector lane
// per voice and channel, so the recursions of all voices advance together
// instead of one voice after another. Per lane the arithmetic is that of the
// voice filter's own block functions.
class FilterLanes
{
public:
    static constexpr int maxLanes = 16;
    static constexpr int maxSamples = 16;

    void begin() noexcept { count = 0; }
    bool hasRoom(int needed) const noexcept { return count + needed <= maxLanes; }

    // A channel of a voice's filter, fed by `signal`, which the output then
    // replaces. A linked lane stands for both channels: `twin` receives the
    // same output, and both channels take the lane's state. Each row has
    // room for maxSamples samples, all of which may be written.
    void addChannel(VoiceFilter& filter, int channel, float* signal) noexcept;
    void addLinked(VoiceFilter& filter, float* signal, float* twin) noexcept;

    // Runs every lane over n samples (at most maxSamples) and hands outputs
    // and states back to the voices.
    void process(int filterType, int n) noexcept;

    // Coefficients and states per lane, public for the kernels.
    struct Block
    {
        float c0[maxLanes], c1[maxLanes], c2[maxLanes]; // first stage: 2 a1 - 1, 2 a2, 2 a3
        float e0[maxLanes], e1[maxLanes], e2[maxLanes]; // second ("LP 24") stage
        float k[maxLanes];
        float s0[maxLanes], s1[maxLanes], t0[maxLanes], t1[maxLanes];
    };

private:
    struct Owner
    {
        VoiceFilter* filter;
        int channel; // -1: linked
    };

    void add(VoiceFilter& filter, int channel, float* signal, float* twin) noexcept;

    Block block{};
    float* rows[maxLanes] = {};
    float* twins[maxLanes] = {};
    Owner owners[maxLanes] = {};
    float spare[maxSamples] = {};
    int count = 0;
    int used = 0; // lanes in use in the last chunk
};
} // namespace synth
