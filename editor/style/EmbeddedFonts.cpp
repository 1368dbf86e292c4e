#include "EmbeddedFonts.h"

#include "VelmorFontData.h"

#include <array>
#include <memory>
#include <unordered_set>

namespace embedded_fonts
{
namespace
{
// One embedded font file with the characters it holds (written beside it when
// the fonts are subset).
struct SourceFace
{
    juce::Typeface::Ptr typeface;
    std::unordered_set<juce::juce_wchar> characters;

    SourceFace(const void* fontData, int fontSize, const char* charactersData, int charactersSize)
        : typeface(juce::Typeface::createSystemTypefaceFor(fontData, (size_t)fontSize))
    {
        const auto text = juce::String::fromUTF8(charactersData, charactersSize);
        for (auto t = text.getCharPointer(); !t.isEmpty();)
            characters.insert(t.getAndAdvance());
    }

    bool holds(juce::juce_wchar c) const { return typeface != nullptr && characters.count(c) > 0; }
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
            addGlyph(c, outline, offsets[1]);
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
        const auto japaneseRegular = std::make_shared<const SourceFace>(
            NotoSansCJKjpRegularSubset_otf, NotoSansCJKjpRegularSubset_otfSize,
            NotoSansCJKjpRegularSubset_characters, NotoSansCJKjpRegularSubset_charactersSize);
        const auto japaneseBold = std::make_shared<const SourceFace>(
            NotoSansCJKjpBoldSubset_otf, NotoSansCJKjpBoldSubset_otfSize, NotoSansCJKjpBoldSubset_characters,
            NotoSansCJKjpBoldSubset_charactersSize);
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
