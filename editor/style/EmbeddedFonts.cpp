#include "EmbeddedFonts.h"

#include "VelmorFontData.h"

#include <array>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace embedded_fonts
{
namespace
{
#if JUCE_WINDOWS
// One em as a share of the face's height (ascender minus descender), from the
// font file's head and hhea tables; 0 when the file has none.
float emShareOfHeight(const void* fontData, int fontSize)
{
    const auto* bytes = static_cast<const juce::uint8*>(fontData);
    const auto word = [bytes](int at) { return juce::ByteOrder::bigEndianShort(bytes + at); };
    if (fontSize < 12)
        return 0.0f;
    int head = -1, hhea = -1;
    for (int i = 0; i < word(4) && 12 + 16 * (i + 1) <= fontSize; ++i)
    {
        const auto* record = bytes + 12 + 16 * i;
        const auto offset = static_cast<int>(juce::ByteOrder::bigEndianInt(record + 8));
        if (std::memcmp(record, "head", 4) == 0)
            head = offset;
        else if (std::memcmp(record, "hhea", 4) == 0)
            hhea = offset;
    }
    if (head < 0 || hhea < 0 || head + 20 > fontSize || hhea + 8 > fontSize)
        return 0.0f;
    const int height = static_cast<juce::int16>(word(hhea + 4)) - static_cast<juce::int16>(word(hhea + 6));
    return height > 0 ? static_cast<float>(word(head + 18)) / static_cast<float>(height) : 0.0f;
}
#endif

// One embedded font file with the characters it holds (written beside it when
// the fonts are subset).
struct SourceFace
{
    juce::Typeface::Ptr typeface;
    std::unordered_set<juce::juce_wchar> characters;
    // Applied to the face's outlines and advances; 1 but where noted below.
    float glyphScale = 1.0f;

    // `fullWidth`, when given, is a character of the face that advances exactly
    // one em.
    SourceFace(const void* fontData, int fontSize, const char* charactersData, int charactersSize,
               juce::juce_wchar fullWidth = 0)
        : typeface(juce::Typeface::createSystemTypefaceFor(fontData, (size_t)fontSize))
    {
        const auto text = juce::String::fromUTF8(charactersData, charactersSize);
        for (auto t = text.getCharPointer(); !t.isEmpty();)
            characters.insert(t.getAndAdvance());
#if JUCE_WINDOWS
        // The framework scales a face's outlines by the height GDI reports,
        // which for the Japanese subset need not be the height of its tables
        // (Wine's GDI reports 1448 for an em of 1000 where they give 1164).
        // The scale brings a full-width glyph back to one em of the tables.
        const auto expected = emShareOfHeight(fontData, fontSize);
        if (fullWidth != 0 && holds(fullWidth) && expected > 0.0f)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            typeface->getGlyphPositions(juce::String::charToString(fullWidth), glyphs, offsets);
            if (offsets.size() >= 2 && offsets[1] > 0.0f)
                glyphScale = expected / offsets[1];
        }
#else
        juce::ignoreUnused(fullWidth);
#endif
    }

    bool holds(juce::juce_wchar c) const
    {
        return typeface != nullptr && characters.count(c) > 0;
    }
};

// The Latin face with the Japanese glyphs merged in: one typeface, so a line that
// mixes both scripts is laid out and drawn as one. The Japanese subset shares the
// Latin face's vertical metrics, so both draw at the same size. Glyphs are copied
// on first use.
class MergedTypeface : public juce::CustomTypeface
{
public:
    MergedTypeface(std::shared_ptr<const SourceFace> latinFace,
                   std::shared_ptr<const SourceFace> japaneseFace, bool isBold)
        : latin(std::move(latinFace)), japanese(std::move(japaneseFace))
    {
        setCharacteristics("Velmor Sans", isBold ? "Bold" : "Regular",
                           latin->typeface != nullptr ? latin->typeface->getAscent() : 0.8f, ' ');
        // Printable ASCII up front, which also brings its kerning pairs.
        if (latin->typeface != nullptr)
            addGlyphsFromOtherTypeface(*latin->typeface, 0x20, 0x7f - 0x20);
    }

    bool holds(juce::juce_wchar c) const { return latin->holds(c) || japanese->holds(c); }

    bool loadGlyphIfPossible(juce::juce_wchar c) override
    {
        for (const auto* face : {latin.get(), japanese.get()})
        {
            if (!face->holds(c))
                continue;
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            face->typeface->getGlyphPositions(juce::String::charToString(c), glyphs, offsets);
            if (glyphs.isEmpty() || offsets.size() < 2)
                return false;
            juce::Path outline;
            face->typeface->getOutlineForGlyph(glyphs.getFirst(), outline);
            outline.applyTransform(juce::AffineTransform::scale(face->glyphScale));
            addGlyph(c, outline, offsets[1] * face->glyphScale);
            return true;
        }
        return false;
    }

private:
    std::shared_ptr<const SourceFace> latin, japanese;
};

// Resolves every default-sans font of the process to the embedded faces. Lives
// until the framework shuts down, so nothing outlives the message manager.
class DefaultFonts : public juce::LookAndFeel_V4, public juce::DeletedAtShutdown
{
public:
    DefaultFonts()
    {
        using namespace VelmorFontData;
        const auto latinRegular =
            std::make_shared<const SourceFace>(DejaVuSansSubset_ttf, DejaVuSansSubset_ttfSize,
                                               DejaVuSansSubset_characters, DejaVuSansSubset_charactersSize);
        const auto latinBold = std::make_shared<const SourceFace>(
            DejaVuSansBoldSubset_ttf, DejaVuSansBoldSubset_ttfSize, DejaVuSansBoldSubset_characters,
            DejaVuSansBoldSubset_charactersSize);
        // The hiragana "a", like every kana and ideograph of the face, is one em wide.
        constexpr juce::juce_wchar fullWidth = 0x3042;
        const auto japaneseRegular = std::make_shared<const SourceFace>(
            NotoSansCJKjpRegularSubset_otf, NotoSansCJKjpRegularSubset_otfSize,
            NotoSansCJKjpRegularSubset_characters, NotoSansCJKjpRegularSubset_charactersSize, fullWidth);
        const auto japaneseBold = std::make_shared<const SourceFace>(
            NotoSansCJKjpBoldSubset_otf, NotoSansCJKjpBoldSubset_otfSize, NotoSansCJKjpBoldSubset_characters,
            NotoSansCJKjpBoldSubset_charactersSize, fullWidth);
        regularFace = new MergedTypeface(latinRegular, japaneseRegular, false);
        boldFace = new MergedTypeface(latinBold, japaneseBold, true);
    }

    ~DefaultFonts() override
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        clearSingletonInstance();
    }

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override
    {
        if (auto face = faceFor(font))
            return face;
        return juce::LookAndFeel_V4::getTypefaceForFont(font);
    }

    juce::Typeface::Ptr faceFor(const juce::Font& font) const
    {
        if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
            return nullptr;
        return font.isBold() ? boldFace : regularFace;
    }

    juce::Typeface::Ptr regularFace, boldFace;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(DefaultFonts)
};

JUCE_IMPLEMENT_SINGLETON(DefaultFonts)

DefaultFonts& fonts()
{
    // The desktop must exist before the fonts, so that it outlives them at shutdown.
    juce::Desktop::getInstance();
    return *DefaultFonts::getInstance();
}
} // namespace

juce::Typeface::Ptr typefaceFor(const juce::Font& font)
{
    return fonts().faceFor(font);
}

juce::Typeface::Ptr regular()
{
    return fonts().regularFace;
}

juce::Typeface::Ptr bold()
{
    return fonts().boldFace;
}

bool hasGlyph(juce::juce_wchar character, bool boldFace)
{
    const auto face = boldFace ? bold() : regular();
    return dynamic_cast<const MergedTypeface*>(face.get())->holds(character);
}

void installAsDefault()
{
    auto& defaultFonts = fonts();
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &defaultFonts)
        return;
    juce::LookAndFeel::setDefaultLookAndFeel(&defaultFonts);
    juce::Typeface::clearTypefaceCache();
}
} // namespace embedded_fonts
