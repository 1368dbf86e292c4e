// The generic kernels, which a processor without AVX2 runs, against the AVX2
// ones this machine normally runs.
#include "EngineFixture.h"
#include "synth/CpuFeatures.h"
#include "synth/OscillatorBank.h"
#include "synth/VoiceFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using testing_support::EngineRig;

namespace
{
// Puts the kernel choice back as it was, so a run with the generic kernels
// forced by the environment keeps them for the tests after this one.
struct KernelChoiceGuard
{
    ~KernelChoiceGuard() { synth::forceGenericKernels(!wasAvx2); }
    const bool wasAvx2 = synth::useAvx2Kernels();
};

struct Program
{
    std::string name;
    synth::VoiceParams params;
};

synth::VoiceParams heaviest()
{
    synth::VoiceParams p;
    p.osc1Wave = synth::osc::saw;
    p.osc2Wave = synth::osc::saw;
    p.osc2Level = 0.8f;
    p.unisonVoices = 8;
    p.unisonDetune = 25.0f;
    p.filterType = synth::filterLp24;
    p.cutoff = 2500.0f;
    p.resonance = 0.6f;
    p.filterEnvAmount = 0.5f;
    p.ampRelease = 0.2f;
    p.chorusMix = 0.4f;
    p.delayMix = 0.3f;
    p.delayFeedback = 0.5f;
    p.reverbMix = 0.3f;
    p.reverbSize = 0.8f;
    return p;
}

std::vector<Program> programs()
{
    std::vector<Program> list{{"unison 8, two saws, LP 24, chorus, delay, reverb", heaviest()}};

    auto modulated = heaviest();
    modulated.subLevel = 0.5f;
    modulated.noiseLevel = 0.2f;
    modulated.lfoToPitch = 0.3f;
    modulated.lfoToCutoff = 0.5f;
    modulated.resonance = 0.9f;
    list.push_back({"sub, noise, LFO on pitch and cutoff, near self-oscillation", modulated});

    auto squares = heaviest();
    squares.osc1Wave = synth::osc::square;
    squares.osc2Wave = synth::osc::triangle;
    squares.pulseWidth = 0.3f;
    squares.unisonVoices = 5; // lanes left over in a vector
    squares.filterType = synth::filterBp12;
    squares.chorusMix = 0.0f;
    list.push_back({"squares and triangles, unison 5, BP 12, delay, reverb", squares});

    auto plain = heaviest();
    plain.osc1Wave = synth::osc::sine;
    plain.osc2Level = 0.0f;
    plain.unisonVoices = 1;
    plain.filterType = synth::filterHp12;
    plain.cutoff = 300.0f;
    plain.delayMix = 0.0f;
    list.push_back({"sine, unison 1, HP 12, chorus and reverb", plain});
    return list;
}

// Eight notes struck together, released after 0.6 s, then the effects' tails.
std::vector<float> renderBothChannels(const synth::VoiceParams& params, int block, bool generic)
{
    synth::forceGenericKernels(generic);
    EngineRig rig(48000.0, block, 2, params);
    rig.engine->setRandomSeed(3);
    const int total = 48000 * 2;
    const int release = 48000 * 6 / 10;
    std::vector<float> out;
    out.reserve(static_cast<size_t>(total) * 2);
    for (int done = 0; done < total; done += block)
    {
        const int n = std::min(block, total - done);
        for (const int note : {36, 43, 48, 52, 55, 59, 62, 67})
        {
            if (done == 0)
                rig.noteOn(note, 0.9f, note % 7);
            if (release >= done && release < done + n)
                rig.noteOff(note, release - done);
        }
        const auto& buffer = rig.render(n);
        for (int ch = 0; ch < 2; ++ch)
            out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + n);
    }
    return out;
}
} // namespace

// Fused multiply-adds round once where the generic kernels round twice: a
// difference of a few float steps per sample, which the filters' and the
// reverb's feedback carries on but does not grow (about -110 dBFS at worst
// over the factory programs). A kernel that drops a lane, a sample or a
// coefficient differs by far more than -100 dBFS.
TEST(GenericKernels, renderTheSameSoundAsTheAvx2KernelsAtEveryBlockSize)
{
    if (!synth::cpuHasAvx2Fma())
        GTEST_SKIP() << "this processor runs only the generic kernels";
    const KernelChoiceGuard guard;
    const float tolerance = std::pow(10.0f, -100.0f / 20.0f);
    for (const auto& program : programs())
        for (const int block : {17, 32, 512})
        {
            const auto avx2 = renderBothChannels(program.params, block, false);
            const auto generic = renderBothChannels(program.params, block, true);
            ASSERT_EQ(avx2.size(), generic.size());
            float loudest = 0.0f, worst = 0.0f;
            size_t worstAt = 0;
            for (size_t i = 0; i < avx2.size(); ++i)
            {
                loudest = std::max(loudest, std::abs(avx2[i]));
                const float d = std::abs(avx2[i] - generic[i]);
                if (!(d <= worst))
                {
                    worst = std::isnan(d) ? INFINITY : d;
                    worstAt = i;
                }
            }
            EXPECT_GT(loudest, 0.05f) << program.name << ", block " << block;
            EXPECT_LT(worst, tolerance) << program.name << ", block " << block << ": "
                                        << 20.0f * std::log10(worst) << " dBFS at sample " << worstAt;
        }
}

TEST(GenericKernels, aTestCanChooseEitherSetAndPutTheChoiceBack)
{
    const bool before = synth::useAvx2Kernels();
    const char* requested = std::getenv("VELMOR_GENERIC_KERNELS");
    if (requested != nullptr && std::string(requested) == "1")
    {
        EXPECT_FALSE(before) << "the environment asked for the generic kernels";
    }
    {
        const KernelChoiceGuard guard;
        synth::forceGenericKernels(true);
        EXPECT_FALSE(synth::useAvx2Kernels());
        synth::forceGenericKernels(false);
        EXPECT_EQ(synth::useAvx2Kernels(), synth::cpuHasAvx2Fma());
    }
    EXPECT_EQ(synth::useAvx2Kernels(), before);
}
