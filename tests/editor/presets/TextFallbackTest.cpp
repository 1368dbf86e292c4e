#include "PresetBarFixture.h"

#include "editor/presets/PresetMenuItem.h"
#include "editor/style/EmbeddedFonts.h"
#include "editor/style/Palette.h"
#include "editor/style/VelmorKnobLookAndFeel.h"
#include "update/VelmorUpdateDialog.h"

#include <optional>
#include <vector>

using namespace testing_support;

namespace
{
// What users type: Japanese names with any kanji, Latin with diacritics,
// Chinese, Cyrillic, Hangul, Greek, Hebrew, Arabic and rare kanji.
const char* const userTexts[] = {
    u8"日本語のプリセット名",
    u8"夜桜パッド",
    u8"Łódź Strings",
    u8"中文音色",
    u8"Тёплый бас",
    u8"따뜻한 패드",
    u8"保存できない不具合を修正しました",
    u8"Ελληνικά",
    u8"שלום",
    u8"مرحبا",
    u8"鬱",
    u8"龍",
    u8"𠮷",
};

std::vector<juce::juce_wchar> visibleCharacters(const juce::String& text)
{
    std::vector<juce::juce_wchar> result;
    for (auto t = text.getCharPointer(); !t.isEmpty();)
        if (const auto c = t.getAndAdvance(); !juce::CharacterFunctions::isWhitespace(c))
            result.push_back(c);
    return result;
}

// The software renderer, noting each glyph it draws and the typeface it came from.
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image) {}

    void drawGlyph(int glyphNumber, const juce::AffineTransform& t) override
    {
        drawn.push_back({getFont().getTypefacePtr(), glyphNumber});
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, t);
    }

    struct Glyph
    {
        juce::Typeface::Ptr face;
        int number;
    };
    std::vector<Glyph> drawn;
};

std::vector<GlyphRecorder::Glyph> drawnGlyphs(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, c.getWidth()), juce::jmax(1, c.getHeight()), true);
    GlyphRecorder recorder(image);
    {
        juce::Graphics g(recorder);
        c.paintEntireComponent(g, false);
    }
    return recorder.drawn;
}

// The font files built into the plug-in, read here on their own, to tell the
// glyph that the editor draws from a stand-in such as another font's empty box.
class ReferenceFaces
{
public:
    ReferenceFaces()
    {
        const auto folder = juce::File(VELMOR_TEST_DATA_DIR)
                                .getParentDirectory()
                                .getParentDirectory()
                                .getChildFile("editor/style/fonts");
        for (const auto* name : {"DejaVuSans-Subset", "NotoSansCJKjp-Regular-Subset",
                                 "DejaVuSans-Bold-Subset", "NotoSansCJKjp-Bold-Subset"})
        {
            auto file = folder.getChildFile(juce::String(name) + ".ttf");
            if (!file.existsAsFile())
                file = file.withFileExtension("otf");
            juce::MemoryBlock data;
            file.loadFileAsData(data);
            faces.push_back({juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize()),
                             file.withFileExtension("characters").loadFileAsString()});
        }
    }

    // The outline of the character in the first built-in face of that weight
    // that holds it; nothing when none does.
    std::optional<juce::Path> outline(juce::juce_wchar c, bool bold) const
    {
        for (size_t i = bold ? 2 : 0; i < (bold ? 4u : 2u); ++i)
        {
            if (!faces[i].characters.containsChar(c))
                continue;
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            faces[i].face->getGlyphPositions(juce::String::charToString(c), numbers, offsets);
            juce::Path path;
            faces[i].face->getOutlineForGlyph(numbers.getFirst(), path);
            return path;
        }
        return std::nullopt;
    }

private:
    struct Face
    {
        juce::Typeface::Ptr face;
        juce::String characters;
    };
    std::vector<Face> faces;
};

const ReferenceFaces& referenceFaces()
{
    static const ReferenceFaces faces;
    return faces;
}

// The glyphs of the embedded faces are numbered by their characters. The text
// counts as shown when its characters are drawn one after another, each with a
// real outline (a glyph of some font, or the placeholder box); a text too long
// for its place may end early in an ellipsis.
testing::AssertionResult showsWholly(juce::Component& c, const juce::String& text)
{
    const auto wanted = visibleCharacters(text);
    const auto drawn = drawnGlyphs(c);
    std::vector<juce::juce_wchar> characters;
    for (const auto& glyph : drawn)
        characters.push_back(glyph.face != nullptr && glyph.face->getName() == "Velmor Sans"
                                 ? (juce::juce_wchar)glyph.number
                                 : 0);
    const auto isEllipsis = [&](size_t at)
    {
        return (at < characters.size() && characters[at] == 0x2026) ||
               (at + 2 < characters.size() && characters[at] == '.' && characters[at + 1] == '.' &&
                characters[at + 2] == '.');
    };
    for (size_t start = 0; start < characters.size(); ++start)
    {
        size_t matched = 0;
        while (matched < wanted.size() && start + matched < characters.size() &&
               characters[start + matched] == wanted[matched])
            ++matched;
        if (matched < wanted.size() && !(matched >= 3 && isEllipsis(start + matched)))
            continue;
        for (size_t i = start; i < start + matched; ++i)
        {
            juce::Path outline;
            drawn[i].face->getOutlineForGlyph(drawn[i].number, outline);
            const auto hex = juce::String::toHexString((int)characters[i]).toStdString();
            if (outline.getBounds().isEmpty())
                return testing::AssertionFailure() << "no outline for U+" << hex;
            const bool bold = drawn[i].face == embedded_fonts::bold();
            const auto reference = referenceFaces().outline(characters[i], bold);
            if (!reference)
                return testing::AssertionFailure() << "U+" << hex << " is in no built-in face";
            if (!outline.getBounds().expanded(1e-3f).contains(reference->getBounds()) ||
                !reference->getBounds().expanded(1e-3f).contains(outline.getBounds()))
                return testing::AssertionFailure() << "U+" << hex << " is not drawn with its built-in glyph";
        }
        return testing::AssertionSuccess();
    }
    juce::String seen;
    for (const auto ch : characters)
        seen << (ch != 0 ? juce::String::charToString(ch) : juce::String("?"));
    return testing::AssertionFailure() << "drawn: " << seen.toStdString();
}

struct TextPaths : PresetBarFixture
{
    VelmorKnobLookAndFeel laf;

    TextPaths() { juce::LookAndFeel::setDefaultLookAndFeel(&laf); }
    ~TextPaths() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
};
} // namespace

TEST_F(TextPaths, everyCharacterUsersTypeIsDrawnInTheBoxMenuCardsEntryAndNotes)
{
    for (const auto* utf8 : userTexts)
    {
        const auto text = juce::String::fromUTF8(utf8);
        SCOPED_TRACE(utf8);
#if JUCE_WINDOWS
        // Not yet drawn on Windows: a character beyond the 16-bit range, which
        // Windows' text passes as two UTF-16 halves.
        bool beyond = false;
        for (auto t = text.getCharPointer(); !t.isEmpty();)
            beyond = beyond || t.getAndAdvance() > 0xffff;
        if (beyond)
            continue;
#endif
        ASSERT_TRUE(processor->getUserPresets().savePreset(text));

        // The preset box, showing the loaded user preset.
        ASSERT_TRUE(processor->loadUserPreset(text));
        tick();
        bar->presetBox.setBounds(0, 0, 470, 30);
        EXPECT_TRUE(showsWholly(bar->presetBox, text)) << "preset box";

        // A row of the preset menu.
        PresetMenuItem row(
            text, character::Features{}, palette::accentBlue, [] { return false; }, false);
        int w = 0, h = 0;
        row.getIdealSize(w, h);
        row.setSize(w, h);
        EXPECT_TRUE(showsWholly(row, text)) << "menu row";

        // Its card on the "My Presets" page of the panel.
        bar->openPresetPanel();
        bar->presetPanel->getCategoryButton(bar->presetPanel->getCategories().size() - 1).triggerClick();
        runMessageLoop();
        PresetCard* card = nullptr;
        for (const auto& c : bar->presetPanel->getCards())
            if (c->title == text)
                card = c.get();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(showsWholly(*card, text)) << "panel card";

        // The name entry while the user types it.
        bar->presetPanel->beginSaveEntry();
        bar->presetPanel->getNameEditor().setText(text);
        EXPECT_TRUE(showsWholly(bar->presetPanel->getNameEditor(), text)) << "name entry";
        bar->presetPanel->cancelSaveEntry();

        // The release notes of the update notice.
        VelmorUpdateDialog notice;
        notice.setSize(1480, 936);
        notice.setTexts("VELMOR SYNTH Free", "1.0.0", "1.1.0", text);
        EXPECT_TRUE(showsWholly(notice, text)) << "update notes";
    }
}

TEST(TextFallback, theCharactersUsersTypeAreBuiltInSoTheyLookTheSameEverywhere)
{
    const VelmorKnobLookAndFeel laf;
    for (const auto* utf8 : userTexts)
        for (const auto c : visibleCharacters(juce::String::fromUTF8(utf8)))
            for (const bool bold : {false, true})
                EXPECT_EQ(embedded_fonts::glyphSource(c, bold), embedded_fonts::GlyphSource::embedded)
                    << utf8 << " U+" << juce::String::toHexString((int)c) << (bold ? " bold" : "");
}

// Characters beyond the built-in faces, with the system's fonts replaced so that
// each step of the chain shows on any machine. Each character is loaded once, so
// every case uses characters no other test asks for.
TEST(TextFallback, aCharacterTheFacesLackComesFromTheSystemOrShowsAsThePlaceholder)
{
    const VelmorKnobLookAndFeel laf;
    const juce::juce_wchar fromSystem = 0x10fffc, inNoFont = 0x10fffd, zeroWidth = 0x200b;
    embedded_fonts::setSystemGlyphLookup(
        [&](juce::juce_wchar c, bool) -> std::optional<platform::SystemGlyph>
        {
            if (c != fromSystem)
                return std::nullopt;
            platform::SystemGlyph glyph;
            glyph.outline.addTriangle(0.0f, 0.0f, 0.5f, -1.0f, 1.0f, 0.0f); // one em wide and high
            glyph.advance = 1.0f;
            return glyph;
        });

    const auto face = embedded_fonts::regular();
    const auto ideographWidth =
        juce::Font(face).withHeight(1.0f).getStringWidthFloat(juce::String::fromUTF8(u8"一"));
    for (const bool bold : {false, true})
    {
        EXPECT_EQ(embedded_fonts::glyphSource(fromSystem, bold), embedded_fonts::GlyphSource::system);
        EXPECT_EQ(embedded_fonts::glyphSource(inNoFont, bold), embedded_fonts::GlyphSource::placeholder);
        EXPECT_EQ(embedded_fonts::glyphSource(zeroWidth, bold), embedded_fonts::GlyphSource::invisible);
    }
    embedded_fonts::setSystemGlyphLookup(platform::systemGlyphFor);

    const auto outlineOf = [&](juce::juce_wchar c)
    {
        juce::Path path;
        face->getOutlineForGlyph((int)c, path);
        return path;
    };
    const auto widthOf = [&](juce::juce_wchar c)
    { return juce::Font(face).withHeight(1.0f).getStringWidthFloat(juce::String::charToString(c)); };

    // A system glyph is scaled from its em to the built-in faces' em (an
    // ideograph's width), so it stands as tall as the text around it.
    EXPECT_NEAR(outlineOf(fromSystem).getBounds().getHeight(), ideographWidth, 1e-4f);
    EXPECT_NEAR(widthOf(fromSystem), ideographWidth, 1e-4f);
    EXPECT_TRUE(outlineOf(inNoFont).getBounds() == embedded_fonts::placeholderOutline().getBounds());
    EXPECT_NEAR(widthOf(inNoFont), embedded_fonts::placeholderAdvance(), 1e-6f);
    EXPECT_TRUE(outlineOf(zeroWidth).isEmpty());
    EXPECT_EQ(widthOf(zeroWidth), 0.0f);

    // The placeholder is a box with a hole, not a filled block.
    const auto box = embedded_fonts::placeholderOutline();
    const auto b = box.getBounds();
    EXPECT_TRUE(box.contains(b.getX() + 0.01f, b.getCentreY()));
    EXPECT_FALSE(box.contains(b.getCentre()));
}

namespace
{
// The columns of an image with ink: for the box, its light text pixels left of
// the arrow; for the badge (drawn on a clear image), anything it draws.
std::vector<bool> inkColumns(const juce::Image& image, bool lightOnly, int rightLimit)
{
    std::vector<bool> columns((size_t)image.getWidth(), false);
    for (int x = 0; x < std::min(rightLimit, image.getWidth()); ++x)
        for (int y = 0; y < image.getHeight() && !columns[(size_t)x]; ++y)
        {
            const auto c = image.getPixelAt(x, y);
            columns[(size_t)x] =
                lightOnly ? c.getBrightness() > 0.6f && c.getAlpha() > 0x80 : c.getAlpha() > 0x20;
        }
    return columns;
}

juce::Image renderAt(juce::Component& c, float scale, bool clear)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(c.getWidth() * scale),
                      juce::roundToInt(c.getHeight() * scale), true);
    juce::Graphics g(image);
    if (!clear)
        g.fillAll(juce::Colours::black);
    g.addTransform(juce::AffineTransform::scale(scale));
    c.paintEntireComponent(g, false);
    return image;
}
} // namespace

// A long name shrinks, or ends in an ellipsis, before the badge's chips: no
// column of the box holds both a letter of the name and the pill or a chip.
TEST_F(TextPaths, aLongPresetNameStaysClearOfTheBadge)
{
    for (const auto* utf8 :
         {u8"Analog Mono Bass", u8"夜桜パッド Łódź とても長いプリセットの名前ですよ本当に長い"})
    {
        const auto name = juce::String::fromUTF8(utf8);
        SCOPED_TRACE(utf8);
        if (name != "Analog Mono Bass")
        {
            ASSERT_TRUE(processor->getUserPresets().savePreset(name));
            ASSERT_TRUE(processor->loadUserPreset(name));
        }
        else
            processor->setCurrentProgram(indexOfPreset(name));
        bar->presetBox.setBounds(0, 0, 470, 30);
        bar->presetBadge.setBounds(0, 0, 470, 30);
        tick();
        ASSERT_FALSE(bar->presetBadge.getTags().empty());

        constexpr float scale = 4.0f;
        const auto text = inkColumns(renderAt(bar->presetBox, scale, false), true, (int)((470 - 30) * scale));
        const auto badge = inkColumns(renderAt(bar->presetBadge, scale, true), false, (int)(470 * scale));
        int textColumns = 0, shared = 0;
        for (size_t x = 0; x < text.size(); ++x)
        {
            textColumns += text[x] ? 1 : 0;
            shared += text[x] && badge[x] ? 1 : 0;
        }
        EXPECT_GT(textColumns, 100) << "the name is drawn";
        EXPECT_EQ(shared, 0) << "columns with both the name and the badge";
    }
}
