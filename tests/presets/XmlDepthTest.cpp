/*
 * Checks that XML nested deeper than velmor::maxXmlDepth is refused. The first test calls the
 * depth check and the parser directly, on a table of texts that pair an input with its expected
 * verdict. The second feeds far deeper documents to the readers of saved state, presets and
 * favorites on a thread with a small stack, where one recursive call per level would likely end
 * the whole test run.
 */
#include "StateTestSupport.h"

#include "presets/FavoritesStore.h"
#include "presets/UserPresetStore.h"
#include "presets/XmlDepth.h"

#include <functional>

using namespace testing_support;

namespace
{
// All the opening tags come first, so depth is the number of elements open at once: nested(2)
// gives "<a><a></a></a>".
std::string nested(int depth, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Hosts may call from threads with far smaller stacks than a test's main thread.
void onSmallStack(std::function<void()> work)
{
    struct Worker : juce::Thread
    {
        explicit Worker(std::function<void()> w) : juce::Thread("small stack", 256 * 1024), job(std::move(w))
        {
        }
        void run() override { job(); }
        std::function<void()> job;
    } worker(std::move(work));
    // The work may refer to the caller's locals, so the thread is waited for before returning. A
    // failed ASSERT leaves only this function, and the calling test carries on.
    ASSERT_TRUE(worker.startThread());
    ASSERT_TRUE(worker.waitForThreadToExit(60000));
}
} // namespace

TEST(XmlDepth, countsOnlyRealNesting)
{
    const std::string deepest = nested(velmor::maxXmlDepth);
    const std::string tooDeep = nested(velmor::maxXmlDepth + 1);
    struct Case
    {
        const char* what;
        std::string text;
        // A verdict on depth alone: the unterminated tag is malformed but expects true, because
        // its open quote takes in all the later tags.
        bool readable;
    };
    // Stray end tags must not push the count below zero, or 100 of them would hide 100 levels. If
    // "</>" closed nothing, its row would reach twice the limit.
    const Case cases[] = {
        {"at the limit", deepest, true},
        {"one level more", tooDeep, false},
        {"declaration and whitespace", "<?xml version=\"1.0\"?>\r\n" + deepest, true},
        {"siblings do not nest", "<r>" + repeated("<a/><b x='1' />", 500) + "</r>", true},
        {"'>' and '/>' inside attribute values", nested(velmor::maxXmlDepth + 1, "<a x=\"/>\" y='>'>"),
         false},
        {"markup in comments and CDATA",
         "<r>" + repeated("<!-- <a> --><![CDATA[<a>]]><?p <a>?>", 200) + "</r>", true},
        {"stray end tags earn no credit", repeated("</a>", 100) + tooDeep, false},
        {"any end tag closes the open element", nested(velmor::maxXmlDepth, "<a>", "</>") + deepest, true},
        {"entities can hide nesting", "<!DOCTYPE a [<!ENTITY e \"<a></a>\">]><a>&e;</a>", false},
        {"unterminated tag", "<a x=\"" + tooDeep, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velmor::isWithinXmlDepth(c.text.data(), c.text.size()), c.readable) << c.what;

    // The text ends at its first zero byte, as the framework's strings do.
    const std::string afterZero = "<r/>" + std::string(1, '\0') + tooDeep;
    EXPECT_TRUE(velmor::isWithinXmlDepth(afterZero.data(), afterZero.size()));
    EXPECT_NE(velmor::parseShallowXml(deepest), nullptr);
    EXPECT_EQ(velmor::parseShallowXml(tooDeep), nullptr);
}

// Documents nested tens of thousands deep, read on a small stack: each reader
// treats them as unreadable instead of running out of stack.
TEST(XmlDepth, deeplyNestedInputFromOutsideIsUnreadable)
{
    // Declared first, so it is destroyed after the processor.
    const ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    setParameter(processor, "cutoff", 640.0f);
    const auto before = saveState(processor);

    juce::MemoryBlock deepState;
    {
        const auto text = "<VelmorState>" + nested(30000, "<PARAMS>", "</PARAMS>") + "</VelmorState>";
        // The inner scope ends the stream before the block is used, which trims the block to the
        // bytes written.
        juce::MemoryOutputStream out(deepState, false);
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(text.size()));
        out.write(text.data(), text.size());
        out.writeByte(0);
    }
    onSmallStack([&] { restoreState(processor, deepState); });
    EXPECT_EQ(saveState(processor), before);

    const auto presetsFile = settings.file("UserPresets.xml");
    const auto deepPresets =
        "<UserPresets>" + nested(50000, "<Preset name=\"x\">", "</Preset>") + "</UserPresets>";
    ASSERT_TRUE(presetsFile.replaceWithText(deepPresets));
    onSmallStack(
        [&]
        {
            // Construction and query both run on the small stack, so the read is covered whichever
            // one triggers it.
            const UserPresetStore store(processor.getStateGuard());
            EXPECT_TRUE(store.getPresetNames().isEmpty());
        });
    // Unreadable, so kept aside before anything could overwrite it.
    EXPECT_EQ(settings.file("UserPresets.xml.bak").loadFileAsString(), juce::String(deepPresets));

    ASSERT_TRUE(
        settings.file("Favorites.xml").replaceWithText("<Favorites>" + nested(100000) + "</Favorites>"));
    onSmallStack(
        [&]
        {
            const FavoritesStore favorites;
            EXPECT_TRUE(favorites.getNames().isEmpty());
        });
}
