// Every factory program, rendered with fixed seeds, must keep its sound: the
// level of each 100 ms frame in three bands and in total, per channel, against
// a stored reference. Arithmetic changes in the engine (float instead of
// double, fused multiply-add, approximated transcendentals) may move these
// figures only within the tolerance below.
//
// To record the reference again, after a deliberate change of sound:
//   VELMOR_WRITE_SOUND_REFERENCE=tests/data/program-levels.txt velmor-tests --gtest_filter='ProgramSound*'
#include "ProcessorFixture.h"
#include "presets/FactoryBank.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testing_support::FakePlayHead;
using testing_support::PreparedProcessor;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480;
constexpr int frameLength = 4800; // 100 ms
constexpr int heldFrames = 8;
constexpr int tailFrames = 4;
constexpr int bands = 4; // total, below 300 Hz, around 1 kHz, above 4 kHz
constexpr double floorDb = -140.0;

// Agreed tolerance: 0.1 dB on every frame level above -80 dBFS; quieter
// frames only have to stay quiet (below -70 dBFS on both sides).
constexpr double toleranceDb = 0.1;
constexpr double quietDb = -80.0;
constexpr double quietCeilingDb = -70.0;

// A second-order section from the usual audio-EQ formulas, run in double.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

    enum Kind
    {
        lowPass,
        bandPass,
        highPass
    };

    Biquad(Kind kind, double hz, double q)
    {
        const double w = 2.0 * 3.14159265358979323846 * hz / rate;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
        const double a0 = 1.0 + alpha;
        if (kind == lowPass)
            b0 = b2 = (1.0 - c) / 2.0, b1 = 1.0 - c;
        else if (kind == highPass)
            b0 = b2 = (1.0 + c) / 2.0, b1 = -(1.0 + c);
        else
            b0 = alpha, b1 = 0.0, b2 = -alpha;
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double operator()(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

using Levels = std::vector<double>; // frame-major: frame, channel, band

double toDb(double sumSquares)
{
    const double ms = sumSquares / frameLength;
    return ms > 0.0 ? std::max(floorDb, 10.0 * std::log10(ms)) : floorDb;
}

// The chord C3 C4 E4 G4 at velocity 100, held for 800 ms, then 400 ms of
// release, at 120 bpm with the transport running.
Levels renderProgram(int program)
{
    PreparedProcessor f(rate, block);
    f.processor->setRandomSeed(1000 + program);
    FakePlayHead playHead;
    f.processor->setPlayHead(&playHead);
    f.processor->setCurrentProgram(program);

    struct Channel
    {
        Biquad low{Biquad::lowPass, 300.0, 0.7071};
        Biquad mid{Biquad::bandPass, 1000.0, 0.7071};
        Biquad high{Biquad::highPass, 4000.0, 0.7071};
    };
    std::array<Channel, 2> filters;
    Levels levels;
    double beat = 0.0;
    constexpr int blocksPerFrame = frameLength / block;
    for (int frame = 0; frame < heldFrames + tailFrames; ++frame)
    {
        std::array<std::array<double, bands>, 2> sums{};
        for (int b = 0; b < blocksPerFrame; ++b)
        {
            playHead.set(120.0, beat, true);
            beat += block / rate * 2.0;
            for (const int note : {48, 60, 64, 67})
            {
                if (frame == 0 && b == 0)
                    f.midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
                if (frame == heldFrames && b == 0)
                    f.midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            }
            f.process(block);
            for (size_t ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const double x = f.buffer.getSample(static_cast<int>(ch), i);
                    const double parts[bands] = {x, filters[ch].low(x), filters[ch].mid(x),
                                                 filters[ch].high(x)};
                    for (size_t k = 0; k < bands; ++k)
                        sums[ch][k] += parts[k] * parts[k];
                }
        }
        for (const auto& channel : sums)
            for (const double s : channel)
                levels.push_back(toDb(s));
    }
    f.processor->setPlayHead(nullptr);
    return levels;
}

std::string referencePath()
{
    return std::string(VELMOR_TEST_DATA_DIR) + "/program-levels.txt";
}

// One line per program: its number, then every level in dB.
std::vector<Levels> readReference()
{
    std::vector<Levels> all;
    std::ifstream in(referencePath());
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        int program = -1;
        fields >> program;
        if (program != static_cast<int>(all.size()))
            break;
        Levels levels;
        for (double v; fields >> v;)
            levels.push_back(v);
        all.push_back(levels);
    }
    return all;
}

bool matches(double reference, double actual)
{
    if (reference < quietDb && actual < quietDb)
        return true;
    if (reference < quietDb || actual < quietDb)
        return reference < quietCeilingDb && actual < quietCeilingDb;
    return std::abs(reference - actual) <= toleranceDb;
}

std::string describe(size_t index)
{
    constexpr const char* bandNames[bands] = {"total", "low", "mid", "high"};
    const size_t frame = index / (2 * bands), channel = index / bands % 2, band = index % bands;
    return "frame " + std::to_string(frame) + " channel " + std::to_string(channel) + " " + bandNames[band];
}
} // namespace

TEST(ProgramSound, everyProgramMatchesItsReferenceLevels)
{
    const int programs = getNumFactoryPresets();
    if (const char* out = std::getenv("VELMOR_WRITE_SOUND_REFERENCE"))
    {
        std::ofstream file(out);
        for (int p = 0; p < programs; ++p)
        {
            file << p;
            char text[32];
            for (const double v : renderProgram(p))
            {
                std::snprintf(text, sizeof text, " %.2f", v);
                file << text;
            }
            file << '\n';
        }
        GTEST_SKIP() << "reference written to " << out;
    }

    const auto reference = readReference();
    ASSERT_EQ(static_cast<int>(reference.size()), programs) << referencePath();
    for (int p = 0; p < programs; ++p)
    {
        SCOPED_TRACE(std::to_string(p) + " " + getFactoryPresetName(p).toStdString());
        const auto actual = renderProgram(p);
        ASSERT_EQ(actual.size(), reference[static_cast<size_t>(p)].size());
        int mismatches = 0;
        for (size_t i = 0; i < actual.size() && mismatches < 3; ++i)
            if (!matches(reference[static_cast<size_t>(p)][i], actual[i]))
            {
                ++mismatches;
                ADD_FAILURE() << describe(i) << ": reference " << reference[static_cast<size_t>(p)][i]
                              << " dB, now " << actual[i] << " dB";
            }
    }
}
