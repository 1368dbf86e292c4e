// Many voice filters run side by side in shared lanes must give what each
// filter gives on its own, for every type, linked and stereo channels, any
// number of lanes and any chunk length.
#include "synth/FilterLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
struct Member
{
    synth::VoiceFilter own, laned; // the same filter, run alone and in the lanes
    bool linked = false;
    float left[synth::FilterLanes::maxSamples] = {}, right[synth::FilterLanes::maxSamples] = {};
};

// A chunk of the filters' layout: each entry is one filter, linked or stereo.
struct Case
{
    const char* name;
    std::vector<bool> linked;
};

TEST(FilterLanes, matchEachFilterRunOnItsOwn)
{
    const std::vector<Case> cases{
        {"one linked", {true}},
        {"one stereo", {false}},
        {"eight linked", std::vector<bool>(8, true)},
        {"eight stereo: sixteen lanes", std::vector<bool>(8, false)},
        {"mixed, nine lanes", {false, true, true, false, true, true, true}},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> signal(-1.0f, 1.0f), cutoff(20.0f, 20000.0f), res(0.0f, 1.0f);

    for (const int type : {synth::filterLp24, synth::filterLp12, synth::filterHp12, synth::filterBp12})
        for (const auto& c : cases)
        {
            std::vector<Member> members(c.linked.size());
            synth::FilterLanes lanes;
            double worst = 0.0;
            for (int chunk = 0; chunk < 200; ++chunk)
            {
                // Every length from 1 to 16, and now and then fewer filters,
                // so lanes left over from a wider chunk must stay silent.
                const int n = 1 + chunk % synth::FilterLanes::maxSamples;
                const size_t active = chunk % 7 == 3 ? (members.size() + 1) / 2 : members.size();
                lanes.begin();
                for (size_t m = 0; m < active; ++m)
                {
                    Member& f = members[m];
                    if (chunk % 16 == 0)
                    {
                        const float fc = cutoff(rng), r = res(rng);
                        f.own.updateCoefficients(fc, r, 48000.0);
                        f.laned.updateCoefficients(fc, r, 48000.0);
                    }
                    f.linked = c.linked[m];
                    for (int i = 0; i < n; ++i)
                    {
                        f.left[i] = signal(rng);
                        f.right[i] = f.linked ? f.left[i] : signal(rng);
                    }
                    if (f.linked)
                        lanes.addLinked(f.laned, f.left, f.right);
                    else
                    {
                        lanes.addChannel(f.laned, 0, f.left);
                        lanes.addChannel(f.laned, 1, f.right);
                    }
                }
                std::vector<std::vector<float>> expected(active * 2);
                for (size_t m = 0; m < active; ++m)
                {
                    Member& f = members[m];
                    expected[2 * m].assign(f.left, f.left + n);
                    expected[2 * m + 1].assign(f.right, f.right + n);
                    if (f.linked)
                        f.own.processLinked(expected[2 * m].data(), expected[2 * m + 1].data(), n, type);
                    else
                        f.own.processStereo(expected[2 * m].data(), expected[2 * m + 1].data(), n, type);
                }
                lanes.process(type, n);
                for (size_t m = 0; m < active; ++m)
                {
                    const Member& f = members[m];
                    for (int i = 0; i < n; ++i)
                    {
                        const double l = expected[2 * m][static_cast<size_t>(i)];
                        const double r = expected[2 * m + 1][static_cast<size_t>(i)];
                        worst = std::max(worst, std::abs(f.left[i] - l) / (1.0 + std::abs(l)));
                        worst = std::max(worst, std::abs(f.right[i] - r) / (1.0 + std::abs(r)));
                    }
                    for (int stage = 0; stage < 2; ++stage)
                        for (int ch = 0; ch < 2; ++ch)
                            for (int k = 0; k < 2; ++k)
                            {
                                const double a = f.own.state(stage, ch, k), b = f.laned.state(stage, ch, k);
                                worst = std::max(worst, std::abs(a - b) / (1.0 + std::abs(a)));
                            }
                }
            }
            // Fused multiply-adds in the lanes round differently from the
            // plain build of the reference; anything else would show far above this.
            EXPECT_LT(worst, 1e-5) << c.name << ", type " << type;
        }
}
} // namespace
