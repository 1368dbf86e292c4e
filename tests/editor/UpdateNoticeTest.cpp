/*
 * Tests the notice that offers a newer version, from the release check to the buttons and the
 * saved plug-in state. Environment variables choose the offered version and are read when an
 * editor opens, so they have to be set before the editor is made. The fixture then ticks the
 * editor by hand, since it is the tick that shows the notice. The dismissed version lives in the
 * processor's state tree, so Skip outlasts a reopened editor and a saved session, while Later
 * lasts only as long as the editor. One test goes through a local HTTP server in place of the test
 * variables.
 */
#include "../support/LoopbackHttpServer.h"
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "update/UpdateSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace
{
using testing_support::EditorFixture;

// The state property that holds the skipped version as text.
const juce::Identifier dismissedId{"updateDismissed"};

// The release check's test mode offers a version without any network; the
// variables are read when an editor opens.
struct ScopedTestVersion
{
    explicit ScopedTestVersion(const char* version, const char* notes = nullptr)
    {
        testing_support::setTestVariable("VELMOR_UPDATE_TEST", version);
        if (notes != nullptr)
            testing_support::setTestVariable("VELMOR_UPDATE_TEST_NOTES", notes);
    }
    // Sets a fixed value and does not bring back an earlier one, so when two of these overlap, the
    // end of the inner one also ends the outer one's version.
    ~ScopedTestVersion()
    {
        testing_support::setTestVariable("VELMOR_UPDATE_TEST", "0.0.0"); // what the rest of the suite runs with
        testing_support::unsetTestVariable("VELMOR_UPDATE_TEST_NOTES");
    }
};

// An editor of its own processor that is offered 1.1.0 and has ticked once.
struct NoticeFixture : ::testing::Test
{
    explicit NoticeFixture(const char* version = "1.1.0")
        : offered(version), fixture(std::make_unique<EditorFixture>())
    {
        // Stands in for the browser: it records each address and reports success.
        editor().setUpdatePageOpener(
            [this](const juce::String& address)
            {
                opened.add(address);
                return true;
            });
        editor().setSize(1069, 676);
        // Without this first tick there would be no notice yet for the tests to find.
        editor().timerCallback();
    }

    VelmorSynthAudioProcessorEditor& editor() { return *fixture->editor; }
    // Ask again after every click or tick. The notice may be gone by then, and an older pointer
    // would dangle.
    VelmorUpdateDialog* notice() { return editor().getUpdateNotice(); }
    juce::ValueTree tree() { return fixture->processor->getParameterState().state; }

    // triggerClick only posts a message, so the click takes effect while the loop runs. The click
    // may delete the notice together with this button, so the button must not be used afterwards.
    void clickAndDeliver(juce::Button& button)
    {
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }

    // The editor closed and opened again on the same processor.
    void reopen()
    {
        fixture->editor.reset(
            dynamic_cast<VelmorSynthAudioProcessorEditor*>(fixture->processor->createEditor()));
        // From here the editor ticks only when a test calls timerCallback.
        fixture->editor->stopTimer();
        editor().setSize(1069, 676);
        editor().timerCallback();
    }

    // Must stay above fixture: members are built in this order, and the editor reads the variables
    // as it opens.
    ScopedTestVersion offered;
    std::unique_ptr<EditorFixture> fixture;
    juce::StringArray opened;
};

TEST_F(NoticeFixture, TheNoticeCoversTheEditorWithItsBoxLaidOut)
{
    ASSERT_NE(notice(), nullptr);
    auto& d = *notice();
    EXPECT_EQ(d.getParentComponent(), &editor()) << "outside the scaled canvas";
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.versionLabel.getText(), juce::String::fromUTF8("VELMOR SYNTH Free   v1.0.0 → v1.1.0"));
    EXPECT_EQ(d.titleLabel.getText(),
              juce::String::fromUTF8("A New Version Is Available（新しい版があります）"));
    EXPECT_EQ(d.notesEditor.getText(), UpdateChecker::defaultTestNotes());
    EXPECT_TRUE(d.notesEditor.isReadOnly());

    // The box is centred with whole units, so (1069 - 460) / 2 gives 304, and its content sits 20
    // inside it. The two buttons and the gap of 8 between them fill the content width: 157 + 8 +
    // 255 = 420. In the last case the box is 210 high in an editor of 200, hence y = -5; the 90
    // units it has lost all come from the notes, which go from 102 to 12.
    const struct
    {
        int width, height;
        juce::Rectangle<int> box, title, version, heading, notes, later, skip, update;
    } sizes[] = {
        {1069,
         676,
         {304, 188, 460, 300},
         {324, 208, 420, 24},
         {324, 232, 420, 18},
         {324, 264, 420, 16},
         {324, 284, 420, 102},
         {324, 398, 157, 30},
         {489, 398, 255, 30},
         {324, 436, 420, 32}},
        // The smallest editor still has the largest box.
        {740,
         468,
         {140, 84, 460, 300},
         {160, 104, 420, 24},
         {160, 128, 420, 18},
         {160, 160, 420, 16},
         {160, 180, 420, 102},
         {160, 294, 157, 30},
         {325, 294, 255, 30},
         {160, 332, 420, 32}},
        // Below the editor's minimum the box shrinks to its own limits.
        {300,
         200,
         {10, -5, 280, 210},
         {30, 15, 240, 24},
         {30, 39, 240, 18},
         {30, 71, 240, 16},
         {30, 91, 240, 12},
         {30, 115, 88, 30},
         {126, 115, 144, 30},
         {30, 153, 240, 32}},
    };
    for (const auto& s : sizes)
    {
        // The notice is not told of the new size directly; it has to follow the editor.
        editor().setSize(s.width, s.height);
        EXPECT_EQ(d.getBounds(), editor().getLocalBounds()) << s.width;
        EXPECT_EQ(VelmorUpdateDialog::boxBounds(s.width, s.height), s.box) << s.width;
        EXPECT_EQ(d.titleLabel.getBounds(), s.title) << s.width;
        EXPECT_EQ(d.versionLabel.getBounds(), s.version) << s.width;
        EXPECT_EQ(d.notesLabel.getBounds(), s.heading) << s.width;
        EXPECT_EQ(d.notesEditor.getBounds(), s.notes) << s.width;
        EXPECT_EQ(d.laterButton.getBounds(), s.later) << s.width;
        EXPECT_EQ(d.skipButton.getBounds(), s.skip) << s.width;
        EXPECT_EQ(d.updateButton.getBounds(), s.update) << s.width;
    }

    // The separator runs across the content at y = 254 between the version line and the heading.
    editor().setSize(1069, 676);
    juce::Image image(juce::Image::ARGB, 1069, 676, true);
    juce::Graphics g(image);
    // Calling paint directly draws the notice without its child components, so no label can cover
    // the pixels tested below.
    d.paint(g);
    const juce::Colour boxFill(0xff1b2130);
    EXPECT_EQ(image.getPixelAt(500, 250), boxFill);
    EXPECT_NE(image.getPixelAt(500, 254), boxFill);
    // x = 316 is inside the box, which starts at 304, but left of the content, which starts at
    // 324.
    EXPECT_EQ(image.getPixelAt(316, 254), boxFill) << "the line keeps to the content width";
    // Outside the box lies only the dimming layer. The image began fully transparent, so the
    // layer's own colour comes back unchanged.
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xb0000000));
}

TEST_F(NoticeFixture, ItsTooltipsShowAboveIt)
{
    ASSERT_NE(notice(), nullptr);
    auto& layer = editor().getTooltipLayer();
    // A higher child index means nearer to the front.
    EXPECT_GT(editor().getIndexOfChildComponent(&layer), editor().getIndexOfChildComponent(notice()));
    EXPECT_TRUE(layer.isAlwaysOnTop());
    // The editor's tooltip window lives in that layer, above the notice.
    EXPECT_NE(dynamic_cast<juce::TooltipWindow*>(layer.getChildComponent(0)), nullptr);
    EXPECT_EQ(notice()->skipButton.getTooltip(),
              juce::String::fromUTF8("この版の知らせを二度と出しません（次の新しい版では また出ます）"));
    EXPECT_EQ(notice()->laterButton.getTooltip(),
              juce::String::fromUTF8("いまは閉じます。次に画面を開いたとき また出ます"));
    EXPECT_TRUE(notice()->updateButton.getTooltip().isEmpty());
}

TEST_F(NoticeFixture, EscapeIsLaterAndOnlyWithoutModifiers)
{
    // The case that closes the notice has to come last, because each round starts by requiring an
    // open one.
    const struct
    {
        juce::ModifierKeys mods;
        bool closes;
    } cases[] = {
        {juce::ModifierKeys::shiftModifier, false},
        {juce::ModifierKeys::ctrlModifier, false},
        {juce::ModifierKeys::altModifier, false},
        {{}, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(notice(), nullptr);
        const juce::KeyPress key(juce::KeyPress::escapeKey, c.mods, 0);
        EXPECT_EQ(notice()->keyPressed(key), c.closes) << c.mods.getRawFlags();
        // The tick shows notices, so it also has to leave a closed one closed.
        editor().timerCallback();
        EXPECT_EQ(notice() == nullptr, c.closes) << c.mods.getRawFlags();
    }
    // Escape must not count as Skip, which would store the version here.
    EXPECT_FALSE(tree().hasProperty(dismissedId));

    // The notes pass the key on to the notice.
    reopen();
    ASSERT_NE(notice(), nullptr);
    // A result of false means the key was not used, and JUCE then offers it to the parent
    // component.
    EXPECT_FALSE(notice()->notesEditor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(notice()->keyPressed(juce::KeyPress('a')));
}

TEST_F(NoticeFixture, LaterClosesItUntilTheEditorOpensAgain)
{
    ASSERT_NE(notice(), nullptr);
    clickAndDeliver(notice()->laterButton);
    EXPECT_EQ(notice(), nullptr);
    // The same version is still on offer, so the tick has to remember that the notice was closed.
    editor().timerCallback();
    EXPECT_EQ(notice(), nullptr);
    EXPECT_FALSE(tree().hasProperty(dismissedId)) << "Later leaves the plug-in state alone";

    reopen();
    EXPECT_NE(notice(), nullptr);
}

TEST_F(NoticeFixture, UpdateOpensTheCheckedPageAndKeepsTheNotice)
{
    ASSERT_NE(notice(), nullptr);
    // Clicked twice to show that the first click leaves the notice open and its button working.
    clickAndDeliver(notice()->updateButton);
    ASSERT_NE(notice(), nullptr);
    clickAndDeliver(notice()->updateButton);
    EXPECT_NE(notice(), nullptr);
    EXPECT_EQ(opened, juce::StringArray(update_settings::downloadPage, update_settings::downloadPage));
}

TEST_F(NoticeFixture, SkipSilencesThisVersionAcrossAStateRoundTrip)
{
    ASSERT_NE(notice(), nullptr);
    clickAndDeliver(notice()->skipButton);
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(tree()[dismissedId].toString(), "1.1.0");
    // Skipping is not an edit of the sound, so it must not become an undo step.
    EXPECT_FALSE(fixture->processor->getUndoManager().canUndo());
    reopen();
    EXPECT_EQ(notice(), nullptr);

    juce::MemoryBlock saved;
    fixture->processor->getStateInformation(saved);
    // The first editor and processor are gone before the saved state is loaded into new ones. From
    // here on editor(), notice() and tree() have nothing to point to.
    fixture.reset();

    for (const auto* version : {"1.1.0", "1.2.0"})
    {
        // Takes the place of the fixture's own version for one round, and is set before the new
        // editor opens.
        const ScopedTestVersion later(version);
        EditorFixture restored;
        restored.processor->setStateInformation(saved.getData(), (int)saved.getSize());
        EXPECT_EQ(restored.processor->getParameterState().state[dismissedId].toString(), "1.1.0");
        // The first editor opened before the state was restored, so the test needs another. It is
        // deleted in a step of its own because reset() evaluates its argument first, and the two
        // editors would otherwise overlap.
        restored.editor.reset();
        restored.editor.reset(
            dynamic_cast<VelmorSynthAudioProcessorEditor*>(restored.processor->createEditor()));
        restored.editor->stopTimer();
        restored.editor->timerCallback();
        // A newer release than the skipped one is offered again.
        EXPECT_EQ(restored.editor->getUpdateNotice() != nullptr, juce::String(version) == "1.2.0") << version;
    }
}

TEST_F(NoticeFixture, TheDismissedVersionDecidesOnEveryTick)
{
    // The stored text has to equal the offered version exactly: 1.0.9 does not hide 1.1.0, and
    // neither does 1.1.0 with a space after it. Hidden and shown cases alternate, so the notice
    // also has to come back without the editor being reopened.
    const struct
    {
        juce::var dismissed;
        bool shown;
    } cases[] = {
        {"1.0.9", true},  {juce::var(), true}, {"1.1.0", false},
        {"1.1.0 ", true}, {"1.1.0", false},    {"", true},
    };
    for (const auto& c : cases)
    {
        // A void value stands for a tree that lacks the property altogether.
        if (c.dismissed.isVoid())
            tree().removeProperty(dismissedId, nullptr);
        else
            tree().setProperty(dismissedId, c.dismissed, nullptr);
        editor().timerCallback();
        EXPECT_EQ(notice() != nullptr, c.shown) << c.dismissed.toString();
    }
}

TEST(UpdateNotice, BlankNotesShowTheFallbackText)
{
    // Notes made only of spaces, tabs and line ends count as none.
    const ScopedTestVersion offered("1.1.0", "\n \n\t\n");
    EditorFixture fixture;
    fixture.editor->timerCallback();
    ASSERT_NE(fixture.editor->getUpdateNotice(), nullptr);
    EXPECT_EQ(fixture.editor->getUpdateNotice()->notesEditor.getText(),
              juce::String::fromUTF8("No change log was provided.／変更点の記載はありません"));

    VelmorUpdateDialog dialog;
    // Blank space is trimmed at both ends, while the line break inside the notes stays.
    dialog.setTexts("P", "1", "2", "  first\nsecond  \n");
    EXPECT_EQ(dialog.notesEditor.getText(), "first\nsecond");
    // With the caret at the start, long notes open at their first line.
    EXPECT_EQ(dialog.notesEditor.getCaretPosition(), 0);
}

// Notes with words wider than the notes' width: each such word shows broken
// into lines that fit (the text editor alone wraps it in time that grows with
// the square of its length); nothing else changes and no character is lost.
TEST(UpdateNotice, AWordWiderThanTheNotesIsBrokenIntoLinesThatFit)
{
    // The fixed seed makes the same word on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string word;
    while (word.size() < 64 * 1024)
        word += (char)('a' + random() % 26);
    juce::String japanese;
    for (int i = 0; i < 400; ++i)
        japanese += juce::String::fromUTF8("変更点の記載");
    // The address is 24 + 12 * 14 = 192 characters without a space, between words that fit as they
    // are.
    const auto address = "see https://www.example.com/" + juce::String::repeatedString("release-notes/", 12) +
                         " for more\n- and a line after it";
    // The flag says whether the notes hold a word too wide for a line, and so whether line breaks
    // may be added.
    const struct
    {
        const char* name;
        juce::String notes;
        bool broken;
    } cases[] = {
        {"one unbroken word", juce::String(word), true},
        {"Japanese without spaces", japanese, true},
        {"a long address among words", address, true},
        {"the default notes", UpdateChecker::defaultTestNotes(), false},
        {"short lines", juce::String::repeatedString("- fixed a small thing\n", 2000).trim(), false},
    };
    for (const auto& c : cases)
    {
        for (const auto& size : {juce::Point<int>(1069, 676), juce::Point<int>(300, 200)})
        {
            VelmorUpdateDialog dialog;
            dialog.setTexts("P", "1", "2", c.notes);
            // The text was set while the dialog had no size, so the lines can only be fitted once
            // the bounds are known. The notes are 420 wide at the first size and 240 at the
            // second.
            dialog.setBounds(0, 0, size.x, size.y);
            const auto& notes = dialog.notesEditor;
            const auto shown = notes.getText();
            SCOPED_TRACE(juce::String(c.name) + " at width " + juce::String(size.x));
            if (!c.broken)
            {
                // Only at the usual size: lines of these notes are wider than the smallest box.
                if (size.x == 1069)
                    EXPECT_EQ(shown, c.notes);
                continue;
            }
            // The added breaks are line ends, so these are taken out of both texts. The address
            // notes also have a line end of their own.
            EXPECT_EQ(shown.removeCharacters("\n"), c.notes.removeCharacters("\n"))
                << "every character, in order";
            juce::StringArray lines;
            lines.addLines(shown);
            ASSERT_GT(lines.size(), 2);
            // Each piece of a word fits, and only a word's last piece is short.
            const auto font = notes.getFont();
            const auto width = (float)notes.getWidth();
            for (int i = 0; i < lines.size(); ++i)
            {
                // A line with a space holds ordinary words, for which the width limits below are
                // not meant.
                if (lines[i].containsChar(' '))
                    continue;
                // At a width of 420 a full piece measures between 380 and 410: the upper limit
                // keeps it from being wrapped again, the lower one stops the breaks from coming
                // too early. The last piece of a word may be shorter, and it is known by being the
                // last line or by a space in the next one.
                EXPECT_LT(font.getStringWidthFloat(lines[i]), width - 10.0f) << i;
                if (i + 1 < lines.size() && !lines[i + 1].containsChar(' '))
                    EXPECT_GT(font.getStringWidthFloat(lines[i]), width - 40.0f) << i;
            }
            // The text editor splits none of them again: one line of its layout each.
            if (!c.notes.containsChar(' '))
                EXPECT_NEAR(notes.getTextHeight(), lines.size() * font.getHeight(), font.getHeight())
                    << lines.size();
        }
    }
}

TEST(UpdateNotice, NoNoticeWithoutASettingsTreeOrWithoutANewerVersion)
{
    VelmorSynthAudioProcessor processor;
    {
        const ScopedTestVersion offered("1.1.0");
        // An invalid tree has nowhere to keep a skipped version, so even a newer release is not
        // offered.
        testing_support::TestFrame frame(processor, juce::ValueTree());
        frame.timerCallback();
        EXPECT_EQ(frame.getUpdateNotice(), nullptr);
    }
    // One version equal to the running 1.0.0 and one older.
    for (const auto* version : {"1.0.0", "0.9"})
    {
        const ScopedTestVersion offered(version);
        testing_support::TestFrame frame(processor);
        frame.timerCallback();
        EXPECT_EQ(frame.getUpdateNotice(), nullptr) << version;
    }
}

// The whole way from the network: a manifest offering a newer version with a
// crafted address shows the notice, and Update starts nothing.
TEST(UpdateNotice, AHostileAddressFromTheManifestIsNeverOpened)
{
    testing_support::LoopbackHttpServer server(
        [](const std::string&)
        {
            testing_support::LoopbackHttpServer::Reply r;
            // The raw strings keep the backslashes, which JSON then reads as escaped quotes. The
            // parsed address therefore contains plain quotes with a shell command between them.
            r.body = R"({"synth": {"free": {"version": "1.3.0", "notes": "n",)"
                     R"( "url": "https://example.com/\"; touch /tmp/velmor-pwned; \""}}})";
            return r;
        });
    // Kept so that the end of the test can put it back.
    const auto previousAddress = platform::environmentVariable("VELMOR_UPDATE_MANIFEST_URL");
    testing_support::unsetTestVariable("VELMOR_UPDATE_TEST");
    testing_support::setTestVariable("VELMOR_UPDATE_MANIFEST_URL", server.url("/latest.json").c_str());
    // Here only for its destructor, which sets the variable again for later tests. Its constructor
    // sets it as well, so the variable is removed once more below; otherwise the test mode would
    // answer in place of the server.
    const ScopedTestVersion restoreAfterwards("0.0.0");
    testing_support::unsetTestVariable("VELMOR_UPDATE_TEST");

    EditorFixture fixture;
    juce::StringArray opened;
    fixture.editor->setUpdatePageOpener(
        [&](const juce::String& address)
        {
            opened.add(address);
            return true;
        });
    // Waits up to 1000 * 10 ms, or ten seconds, for the check to finish, and goes on as soon as it
    // reports an update.
    for (int i = 0; i < 1000 && !fixture.editor->getUpdateChecker().getResult().hasUpdate; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    fixture.editor->timerCallback();
    ASSERT_NE(fixture.editor->getUpdateNotice(), nullptr);
    // Shows that the crafted address did reach the result, so the empty list below means that the
    // click refused it.
    EXPECT_TRUE(fixture.editor->getUpdateChecker().getResult().url.contains("touch"));

    fixture.editor->getUpdateNotice()->updateButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // The refused address does not close the notice either.
    EXPECT_NE(fixture.editor->getUpdateNotice(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(juce::File("/tmp/velmor-pwned").exists());
    // An empty text means there was nothing to restore, so the variable is removed and not set to
    // an empty value.
    if (previousAddress.isEmpty())
        testing_support::unsetTestVariable("VELMOR_UPDATE_MANIFEST_URL");
    else
        testing_support::setTestVariable("VELMOR_UPDATE_MANIFEST_URL", previousAddress.toRawUTF8());
}
} // namespace
