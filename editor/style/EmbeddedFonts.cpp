#include "EmbeddedFonts.h"

#include "VelmorFontData.h"

#include <array>
#include <map>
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
    platform::MemoryFont font;
    std::unordered_set<juce::juce_wchar> characters;

    SourceFace(const void* fontData, int fontSize, const char* charactersData, int charactersSize)
        : font(fontData, (size_t)fontSize)
    {
        const auto text = juce::String::fromUTF8(charactersData, charactersSize);
        characters.reserve((size_t)text.length());
        for (auto t = text.getCharPointer(); !t.isEmpty();)
            characters.insert(t.getAndAdvance());
    }

    bool holds(juce::juce_wchar c) const { return font.isValid() && characters.count(c) > 0; }
};

SystemGlyphLookup& systemLookup()
{
    static SystemGlyphLookup lookup = platform::systemGlyphFor;
    return lookup;
}

// Characters that take no room and draw nothing: C0 and C1 controls, line
// breaks, zero-width spaces and joiners, direction marks, variation selectors.
bool isInvisible(juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || (c >= 0x200b && c <= 0x200f) ||
           (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) || (c >= 0xfe00 && c <= 0xfe0f) ||
           c == 0xfeff || (c >= 0xe0100 && c <= 0xe01ef);
}

// The Latin face with the Japanese glyphs merged in: one typeface, so a line that
// mixes both scripts is laid out and drawn as one. The Japanese subset shares the
// Latin face's vertical metrics, so both draw at the same size. Glyphs are copied
// on first use; a character neither face has comes from the system's fonts or,
// failing those, is the placeholder box, so no character is ever left out.
class MergedTypeface : public juce::CustomTypeface
{
public:
    MergedTypeface(std::shared_ptr<const SourceFace> latinFace,
                   std::shared_ptr<const SourceFace> japaneseFace, bool isBold)
        : latin(std::move(latinFace)), japanese(std::move(japaneseFace)), bold(isBold)
    {
        setCharacteristics("Velmor Sans", isBold ? "Bold" : "Regular", latin->font.ascent(), ' ');
        // Printable ASCII up front, with its kerning pairs.
        for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
            if (latin->holds(c))
                copyGlyph(*latin, c);
        for (juce::juce_wchar left = 0x20; left < 0x7f; ++left)
            for (juce::juce_wchar right = 0x20; right < 0x7f; ++right)
                if (const auto k = latin->font.kerning(left, right); k != 0.0f)
                    addKerningPair(left, right, k);
        // An ideograph is one em wide: the size of the em in this face's units,
        // which system glyphs (in em units) are scaled by.
        if (const auto ideograph = japanese->font.glyph(0x4e00))
            emHeight = ideograph->advance;
    }

    bool holds(juce::juce_wchar c) const { return latin->holds(c) || japanese->holds(c); }

    GlyphSource sourceOf(juce::juce_wchar c)
    {
        if (c >= 0x20 && c < 0x7f && latin->holds(c))
            return GlyphSource::embedded;
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        getGlyphPositions(juce::String::charToString(c), glyphNumbers, offsets);
        const auto found = sources.find(c);
        return found != sources.end() ? found->second : GlyphSource::placeholder;
    }

    bool loadGlyphIfPossible(juce::juce_wchar c) override
    {
        sources[c] = loadFromChain(c);
        return true;
    }

private:
    static float advanceIn(juce::Typeface& face, juce::juce_wchar c)
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        face.getGlyphPositions(juce::String::charToString(c), glyphNumbers, offsets);
        return offsets.size() > 1 ? offsets[1] : 0.0f;
    }

    bool copyGlyph(const SourceFace& face, juce::juce_wchar c)
    {
        const auto glyph = face.font.glyph(c);
        if (!glyph)
            return false;
        addGlyph(c, glyph->outline, glyph->advance);
        return true;
    }

    GlyphSource loadFromChain(juce::juce_wchar c)
    {
        if (isInvisible(c))
        {
            addGlyph(c, {}, 0.0f);
            return GlyphSource::invisible;
        }
        for (const auto* face : {latin.get(), japanese.get()})
            if (face->holds(c) && copyGlyph(*face, c))
                return GlyphSource::embedded;
        if (juce::CharacterFunctions::isWhitespace(c))
        {
            addGlyph(c, {}, advanceIn(*this, ' '));
            return GlyphSource::invisible;
        }
        if (const auto& lookup = systemLookup())
            if (const auto glyph = lookup(c, bold); glyph && !glyph->outline.isEmpty())
            {
                auto outline = glyph->outline;
                outline.applyTransform(juce::AffineTransform::scale(emHeight));
                addGlyph(c, outline, glyph->advance * emHeight);
                return GlyphSource::system;
            }
        addGlyph(c, placeholderOutline(), placeholderAdvance());
        return GlyphSource::placeholder;
    }

    std::shared_ptr<const SourceFace> latin, japanese;
    const bool bold;
    float emHeight = 1.0f / 1.164f; // DejaVu Sans: ascent plus descent is 1.164 em
    std::map<juce::juce_wchar, GlyphSource> sources;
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

GlyphSource glyphSource(juce::juce_wchar character, bool boldFace)
{
    const auto face = boldFace ? bold() : regular();
    return dynamic_cast<MergedTypeface*>(face.get())->sourceOf(character);
}

juce::Path placeholderOutline()
{
    // A hollow box from the baseline to about the capital height.
    constexpr float left = 0.07f, right = 0.53f, top = -0.62f, bottom = 0.0f, line = 0.05f;
    juce::Path box;
    box.addRectangle(left, top, right - left, bottom - top);
    // The inner edge runs the other way round, so the non-zero fill leaves a hole.
    box.startNewSubPath(left + line, top + line);
    box.lineTo(left + line, bottom - line);
    box.lineTo(right - line, bottom - line);
    box.lineTo(right - line, top + line);
    box.closeSubPath();
    return box;
}

float placeholderAdvance()
{
    return 0.6f;
}

void setSystemGlyphLookup(SystemGlyphLookup lookup)
{
    systemLookup() = std::move(lookup);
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
