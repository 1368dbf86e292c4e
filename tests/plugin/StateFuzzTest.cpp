/*
 * Feeds damaged state blocks and settings files to the plugin and checks that it rejects them
 * without change or ends up with usable values. Valid data is saved first, then each round damages
 * a fresh copy, restores or loads it, and checks the outcome. For state blocks, isOurs() predicts
 * whether the restore should take effect, and lastGood holds the bytes expected after a rejected
 * one. The random generators have fixed seeds, so a failing round comes back under the same
 * number.
 */
#include "HangBound.h"
#include "StateTestSupport.h"

#include "presets/FavoritesStore.h"
#include "presets/UserPresetStore.h"

#include <set>

using namespace testing_support;

namespace
{
// Texts that are not numbers, are not finite, or strain a float: 1e39 fits a double but is beyond
// the float range, and 1e-45 is below its normal range.
const char* const poison[] = {"nan", "inf",    "-inf", "1e39", "-1e39", "",
                              "abc", "999999", "-3",   "0x7f", "1e-45"};

// Frames the text as a saved state: four bytes of marker, four of length, the text and a zero
// byte. The length is taken from the text given, so a damaged document still gets a matching
// header.
juce::MemoryBlock withHeader(const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.size()));
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// Damage typical of real files: a number replaced by something odd, a piece
// cut out, a piece repeated.
std::string damageText(std::string text, juce::Random& rng)
{
    const int edits = 1 + rng.nextInt(4);
    // Stops once an erase has emptied the text, since there is no position left to pick.
    for (int e = 0; e < edits && !text.empty(); ++e)
    {
        const auto at = static_cast<size_t>(rng.nextInt(static_cast<int>(text.size())));
        switch (rng.nextInt(4))
        {
        case 0:
        {
            const auto quote = text.find("value=\"", at);
            // No attribute follows the chosen position, so this edit is spent without changing
            // anything.
            if (quote == std::string::npos)
                break;
            // Skips the seven characters of the search text, so only what stands between the
            // quotes is replaced.
            const auto start = quote + 7;
            const auto end = text.find('"', start);
            // If the closing quote was cut away earlier, end is npos and the replacement runs to
            // the end of the text.
            text.replace(start, end - start, poison[rng.nextInt(static_cast<int>(std::size(poison)))]);
            break;
        }
        case 1:
            text.erase(at, static_cast<size_t>(rng.nextInt(40)));
            break;
        case 2:
            text.insert(at, text.substr(at, static_cast<size_t>(rng.nextInt(200))));
            break;
        default:
            text[at] = static_cast<char>(rng.nextInt(256));
            break;
        }
    }
    return text;
}

juce::MemoryBlock damageBlock(const juce::MemoryBlock& valid, juce::Random& rng, int kind)
{
    auto block = valid;
    auto* bytes = static_cast<unsigned char*>(block.getData());
    switch (kind)
    {
    case 0: // random bytes, half of them behind a well-formed header
    {
        juce::MemoryBlock random(static_cast<size_t>(rng.nextInt(400)));
        rng.fillBitsRandomly(random.getData(), random.getSize());
        if (rng.nextBool())
            return withHeader(random.toString().toStdString());
        return random;
    }
    case 1: // cut short
        // The new length is at most one less than the old, so even the mildest cut loses the
        // closing zero byte.
        block.setSize(static_cast<size_t>(rng.nextInt(static_cast<int>(block.getSize()))));
        return block;
    case 2: // bits flipped anywhere, header included
        // One to eight flips; two may hit the same bit and cancel out, so a block can come through
        // unchanged.
        for (int f = 1 + rng.nextInt(8); --f >= 0;)
            bytes[rng.nextInt(static_cast<int>(block.getSize()))] ^=
                static_cast<unsigned char>(1 << rng.nextInt(8));
        return block;
    default: // damaged document in an intact frame
    {
        // Drops the eight header bytes and the final zero, nine in all; the block must be longer
        // than that.
        const auto text = std::string(reinterpret_cast<const char*>(bytes + 8), block.getSize() - 9);
        return withHeader(damageText(text, rng));
    }
    }
}

// Reads the block with the framework's own reader and accepts the root tag in any case. The test
// relies on the processor accepting exactly the same blocks.
bool isOurs(const juce::MemoryBlock& block)
{
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    return xml != nullptr && xml->getTagName().equalsIgnoreCase("VelmorState");
}
} // namespace

TEST(StateFuzz, damagedStateBlocksNeverBreakThePlugin)
{
    const ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor source;
    std::vector<juce::MemoryBlock> seeds{saveState(source)};
    setDistinctiveValues(source, 0.3f);
    writeRef(source, {velmor::PresetRef::userPreset, "Mine"});
    // Switching slots between the two fills gives A and B different values, so the second seed has
    // a full document in both.
    source.toggleAB();
    setDistinctiveValues(source, 0.8f);
    seeds.push_back(saveState(source));

    VelmorSynthAudioProcessor processor;
    // The comparison state is saved again after a restore, because later rounds compare bytes and
    // need a form that a further round trip leaves alone.
    restoreState(processor, seeds[1]);
    const auto settledGood = saveState(processor);
    const auto settledValues = normalisedValues(processor);
    juce::Random rng(20261222);
    int restored = 0;
    auto lastGood = saveState(processor);
    for (int i = 0; i < 10400; ++i)
    {
        // With two seeds and four kinds, odd rounds use the second seed, so document damage (kind
        // 3) always works on the state with both slots filled.
        const auto block = damageBlock(seeds[static_cast<size_t>(i) % seeds.size()], rng, i % 4);
        const bool ours = isOurs(block);

        restoreState(processor, block);

        if (!ours)
            ASSERT_EQ(saveState(processor), lastGood) << "iteration " << i;
        restored += ours ? 1 : 0;
        ASSERT_TRUE(allValuesFinite(processor)) << "iteration " << i;
        ASSERT_GE(processor.getCurrentProgram(), 0);
        ASSERT_LT(processor.getCurrentProgram(), getNumFactoryPresets());
        const int slot = processor.getABCompare().getActiveSlot();
        ASSERT_TRUE(slot == 0 || slot == 1);
        if (ours && i % 8 == 3)
        {
            // The other slot came from the same block: it must be just as safe.
            processor.getABCompare().toggle();
            ASSERT_TRUE(allValuesFinite(processor)) << "iteration " << i;
            ASSERT_LT(processor.getCurrentProgram(), getNumFactoryPresets());
        }
        // Saved after the possible toggle above, which changes the state that a rejected block
        // must leave alone.
        if (ours)
            lastGood = saveState(processor);
        if (i % 50 == 49)
        {
            // Whatever the damaged blocks did before, a good one restores exactly,
            // in the saved bytes and in every value the host reads.
            restoreState(processor, settledGood);
            ASSERT_EQ(saveState(processor), settledGood) << "iteration " << i;
            ASSERT_EQ(normalisedValues(processor), settledValues) << "iteration " << i;
            lastGood = settledGood;
        }
    }
    // The damage must mostly get past the framing, or the restore itself goes untested.
    EXPECT_GT(restored, 1000);
}

// A saved state cut short inside its document and followed by random bytes, as
// a damaged project file hands it back (the header still gives the full
// length): every restore returns, and none changes anything.
TEST(StateFuzz, randomBytesAfterARealStatesPrefixNeverHangTheRestore)
{
    const ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    setDistinctiveValues(processor, 0.6f);
    restoreState(processor, saveState(processor));
    const auto valid = saveState(processor);
    const auto* bytes = static_cast<const char*>(valid.getData());
    juce::Random rng(20270102);
    for (int i = 0; i < 3000; ++i)
    {
        // Keeps the whole header but at least one byte less than the full text. For a block of 109
        // bytes the text has 100, and the prefix is 8 to 107 bytes long.
        juce::MemoryBlock block(bytes,
                                8 + static_cast<size_t>(rng.nextInt(static_cast<int>(valid.getSize()) - 9)));
        juce::MemoryBlock noise(static_cast<size_t>(1 + rng.nextInt(600)));
        rng.fillBitsRandomly(noise.getData(), noise.getSize());
        block.append(noise.getData(), noise.getSize());
        finishesWithin(std::chrono::seconds(30), "restore of case " + std::to_string(i),
                       [&] { restoreState(processor, block); });
        ASSERT_EQ(saveState(processor), valid) << "case " << i;
    }
}

TEST(StateFuzz, damagedSettingsFilesReadAsEmptyOrUsable)
{
    const ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    setDistinctiveValues(processor, 0.55f);
    ASSERT_TRUE(processor.getUserPresets().savePreset("One"));
    ASSERT_TRUE(processor.getUserPresets().savePreset("Two"));
    const auto presetsFile = settings.file("UserPresets.xml");
    const auto validPresets = presetsFile.loadFileAsString().toStdString();

    const auto favoritesFile = settings.file("Favorites.xml");
    {
        FavoritesStore favorites;
        favorites.toggleFavorite("Init");
        favorites.toggleFavorite("Simple Saw");
    }
    const auto validFavorites = favoritesFile.loadFileAsString().toStdString();

    juce::Random rng(7);
    const juce::StringArray keep{"volume", "bend_range", "octave"};
    for (int i = 0; i < 300; ++i)
    {
        const bool randomBytes = i % 5 == 0;
        // A failed ASSERT in here leaves the lambda but not the test, which records the failure
        // and carries on.
        auto write = [&](const juce::File& file, const std::string& valid)
        {
            if (randomBytes)
            {
                juce::MemoryBlock random(static_cast<size_t>(rng.nextInt(300)));
                rng.fillBitsRandomly(random.getData(), random.getSize());
                ASSERT_TRUE(file.replaceWithData(random.getData(), random.getSize()));
            }
            else
                ASSERT_TRUE(file.replaceWithText(damageText(valid, rng)));
        };

        write(presetsFile, validPresets);
        // Built after the write so that it reads the damaged file. A preset may fail to load; what
        // matters is that the values stay finite.
        UserPresetStore store(processor.getStateGuard());
        for (const auto& name : store.getPresetNames())
        {
            store.loadPreset(name, keep);
            ASSERT_TRUE(allValuesFinite(processor)) << "iteration " << i;
        }
        // Multiples of ten are also multiples of five, so this save always starts from a file of
        // random bytes.
        if (i % 10 == 0)
        {
            ASSERT_TRUE(store.savePreset("Fuzz")) << "iteration " << i;
            UserPresetStore reread(processor.getStateGuard());
            ASSERT_TRUE(reread.getPresetNames().contains("Fuzz"));
        }

        write(favoritesFile, validFavorites);
        FavoritesStore favorites;
        const auto& names = favorites.getNames();
        // A repeated piece of the file can list a name twice; the set is smaller than the list if
        // the store kept both.
        ASSERT_EQ(std::set<juce::String>(names.begin(), names.end()).size(),
                  static_cast<size_t>(names.size()));
        // Damage may have removed the entry, so the test notes what was read and expects the
        // opposite from a new store after the toggle.
        const bool was = favorites.isFavorite("Init");
        ASSERT_TRUE(favorites.toggleFavorite("Init"));
        ASSERT_NE(FavoritesStore().isFavorite("Init"), was) << "iteration " << i;
    }
}
