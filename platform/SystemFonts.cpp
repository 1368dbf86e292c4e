/*
 * Turns characters into vector outlines with advance widths. On Linux and BSD, fontconfig picks an
 * installed file that holds the character, a process-wide cache keeps its FreeType face open, and
 * the face's outline is decomposed into a path. Fonts given as memory blocks go through the same
 * outline step with a different unit. The FreeType faces hang on one shared library object, which
 * has to outlive them. On other systems the search yields nothing and memory fonts are read
 * through JUCE's typeface class.
 */
#include "SystemFonts.h"

#if JUCE_LINUX || JUCE_BSD
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <map>
#include <mutex>
#include <utility>

namespace platform
{
namespace
{
// The installed font file that has the character, with its face index in a
// collection; an empty path when there is none.
std::pair<juce::String, int> fontFileFor(juce::juce_wchar character, bool bold)
{
    std::pair<juce::String, int> found{{}, 0};
    // Loads the fontconfig setup on the first call; later calls find it loaded, so this can stand
    // in front of each search.
    if (FcInit() == FcFalse)
        return found;

    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, (FcChar32)character);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // The configured rules and then the defaults have to be filled in before sorting, because
    // FcFontSort expects a completed pattern. This is also where "sans-serif" gains the families
    // configured for it.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    // The sorted list puts close matches first; the first that really holds the
    // character and has outlines wins.
    FcResult result = FcResultNoMatch;
    // Trimming (the FcTrue) leaves out fonts that add no characters to those of the fonts ahead of
    // them, which keeps the list short.
    if (FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result))
    {
        for (int i = 0; i < fonts->nfont && found.first.isEmpty(); ++i)
        {
            FcPattern* font = fonts->fonts[i];
            FcCharSet* held = nullptr;
            FcBool outline = FcFalse;
            FcChar8* file = nullptr;
            int index = 0;
            // The pattern's character set only influences the order, so a listed font may still
            // lack the character. `held` and `file` belong to the font's pattern and must not be
            // freed here.
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &held) != FcResultMatch ||
                FcCharSetHasChar(held, (FcChar32)character) == FcFalse)
                continue;
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || outline == FcFalse)
                continue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            // Stays 0, the first face, when the pattern names no index.
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            // The path is copied into a juce::String because `file` dies with the font set below.
            found = {juce::String::fromUTF8(reinterpret_cast<const char*>(file)), index};
        }
        FcFontSetDestroy(fonts);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}

// Collects a FreeType outline as a path in em units, y flipped to grow downwards.
struct OutlineSink
{
    juce::Path path;
    float scale = 1.0f;
    bool open = false;

    // With 1000 units per em the scale is 0.001, so the point (500, 700) becomes (0.5, -0.7):
    // heights above the baseline are negative.
    juce::Point<float> point(const FT_Vector* v) const { return {(float)v->x * scale, -(float)v->y * scale}; }

    static OutlineSink& of(void* user) { return *static_cast<OutlineSink*>(user); }

    // FreeType reports the start of a contour but not its end, so the previous one is closed here
    // and the last one in glyphOf. The callbacks return 0 because any other value stops the
    // decomposition.
    static int moveTo(const FT_Vector* to, void* user)
    {
        auto& s = of(user);
        if (s.open)
            s.path.closeSubPath();
        s.path.startNewSubPath(s.point(to));
        s.open = true;
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        of(user).path.lineTo(of(user).point(to));
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        of(user).path.quadraticTo(of(user).point(control), of(user).point(to));
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto& s = of(user);
        s.path.cubicTo(s.point(c1), s.point(c2), s.point(to));
        return 0;
    }
};

// The glyph of a character in a face, in units of `unit` font units; nothing
// when the face has none.
std::optional<SystemGlyph> glyphOf(FT_Face face, juce::juce_wchar character, float unit)
{
    const auto glyphIndex = FT_Get_Char_Index(face, (FT_ULong)character);
    // Index 0 is the font's missing-glyph shape, so it counts as no glyph. Loading without scaling
    // needs no size set on the face and gives outline and metrics in font units.
    if (glyphIndex == 0 ||
        FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;

    OutlineSink sink;
    sink.scale = 1.0f / unit;
    // Zeroing also sets `shift` and `delta` to 0, so the callbacks get the coordinates unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = OutlineSink::moveTo;
    funcs.line_to = OutlineSink::lineTo;
    funcs.conic_to = OutlineSink::conicTo;
    funcs.cubic_to = OutlineSink::cubicTo;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
        return std::nullopt;
    if (sink.open)
        sink.path.closeSubPath();
    // TrueType and CFF outlines wind in opposite directions; FreeType tells
    // which fill rule the outline was drawn for.
    sink.path.setUsingNonZeroWinding((face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) == 0);
    return SystemGlyph{sink.path, (float)face->glyph->metrics.horiAdvance * sink.scale};
}

// Starts FreeType on the first call and shares it from then on. Null when it could not start, so
// callers test the result before opening a face.
FT_Library freeTypeLibrary()
{
    struct Library
    {
        FT_Library library = nullptr;
        Library()
        {
            if (FT_Init_FreeType(&library) != 0)
                library = nullptr;
        }
        ~Library()
        {
            if (library != nullptr)
                FT_Done_FreeType(library);
        }
    };
    static Library shared;
    return shared.library;
}

// The open FreeType faces, one per font file and index, kept for the process.
class FaceCache
{
public:
    // The library is made first, so that it is destroyed after the faces.
    FaceCache() : library(freeTypeLibrary()) {}

    ~FaceCache()
    {
        for (auto& entry : faces)
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
    }

    std::optional<SystemGlyph> glyph(juce::juce_wchar character, bool bold)
    {
        // Held through the search, the map lookup and the reading of the outline: FT_Load_Glyph
        // writes into the face's one glyph slot, so two threads on one face would overwrite each
        // other's glyph.
        const std::lock_guard<std::mutex> lock(mutex);
        const auto [file, index] = fontFileFor(character, bold);
        if (file.isEmpty())
            return std::nullopt;
        FT_Face face = faceFor(file, index);
        // glyphOf divides by this unit, so a face that reports 0 has to stop here.
        if (face == nullptr || face->units_per_EM == 0)
            return std::nullopt;
        return glyphOf(face, character, (float)face->units_per_EM);
    }

private:
    FT_Face faceFor(const juce::String& file, int index)
    {
        // The index is part of the key because one collection file holds several faces.
        const auto key = std::make_pair(file, index);
        if (const auto it = faces.find(key); it != faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (library != nullptr && FT_New_Face(library, file.toRawUTF8(), index, &face) != 0)
            face = nullptr;
        // A failure is stored as null too, so a file that cannot be opened is tried only once.
        faces[key] = face;
        return face;
    }

    std::mutex mutex;
    // Borrowed: the static object in freeTypeLibrary releases it.
    FT_Library library;
    std::map<std::pair<juce::String, int>, FT_Face> faces;
};
} // namespace

std::optional<SystemGlyph> systemGlyphFor(juce::juce_wchar character, bool bold)
{
    static FaceCache cache;
    return cache.glyph(character, bold);
}

struct MemoryFont::Reader
{
    // Null when the font could not be opened or has no usable height; isValid tests just this.
    FT_Face face = nullptr;
    float unit = 1.0f; // font units in one typeface unit: ascent plus descent
};

// Opens the first face straight from the caller's bytes. FreeType does not copy them, so they must
// stay in place and unchanged until this object is destroyed. `reader` itself is set in any case;
// a failure shows only in its null face.
MemoryFont::MemoryFont(const void* data, size_t size) : reader(std::make_unique<Reader>())
{
    auto* library = freeTypeLibrary();
    if (library == nullptr ||
        FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), (FT_Long)size, 0, &reader->face) != 0)
    {
        reader->face = nullptr;
        return;
    }
    FT_Select_Charmap(reader->face, FT_ENCODING_UNICODE);
    // The descender is normally negative, so subtracting it adds the two heights: 950 and -250
    // give 1200. Zero or less cannot serve as a divisor, so such a face is given up.
    reader->unit = (float)(reader->face->ascender - reader->face->descender);
    if (reader->unit <= 0.0f)
    {
        FT_Done_Face(reader->face);
        reader->face = nullptr;
    }
}

MemoryFont::~MemoryFont()
{
    if (reader->face != nullptr)
        FT_Done_Face(reader->face);
}

bool MemoryFont::isValid() const noexcept
{
    return reader->face != nullptr;
}

float MemoryFont::ascent() const noexcept
{
    // With 950 of 1200 units this is about 0.79. An invalid font answers 0.8, so the caller still
    // gets a usable ratio.
    return isValid() ? (float)reader->face->ascender / reader->unit : 0.8f;
}

std::optional<SystemGlyph> MemoryFont::glyph(juce::juce_wchar character) const
{
    if (!isValid())
        return std::nullopt;
    // The unit differs from systemGlyphFor's: with 1000 units per em and a height of 1200, an
    // advance of 600 becomes 0.5 here but 0.6 there.
    return glyphOf(reader->face, character, reader->unit);
}

float MemoryFont::kerning(juce::juce_wchar left, juce::juce_wchar right) const
{
    if (!isValid() || !FT_HAS_KERNING(reader->face))
        return 0.0f;
    // Unscaled kerning comes in font units: -60 with a unit of 1200 gives -0.05, which draws the
    // pair closer together.
    FT_Vector k{};
    const auto l = FT_Get_Char_Index(reader->face, (FT_ULong)left);
    const auto r = FT_Get_Char_Index(reader->face, (FT_ULong)right);
    if (l == 0 || r == 0 || FT_Get_Kerning(reader->face, l, r, FT_KERNING_UNSCALED, &k) != 0)
        return 0.0f;
    return (float)k.x / reader->unit;
}
} // namespace platform

#else

namespace platform
{
// No search of the installed fonts on this system yet: characters that the
// built-in typefaces lack show as the placeholder.
std::optional<SystemGlyph> systemGlyphFor(juce::juce_wchar, bool)
{
    return std::nullopt;
}

// Through the framework's typeface from memory.
struct MemoryFont::Reader
{
    juce::Typeface::Ptr typeface;
};

MemoryFont::MemoryFont(const void* data, size_t size) : reader(std::make_unique<Reader>())
{
    reader->typeface = juce::Typeface::createSystemTypefaceFor(data, size);
}

// Defined here, where Reader is complete, because the unique_ptr has to delete it.
MemoryFont::~MemoryFont() = default;

bool MemoryFont::isValid() const noexcept
{
    return reader->typeface != nullptr;
}

float MemoryFont::ascent() const noexcept
{
    return isValid() ? reader->typeface->getAscent() : 0.8f;
}

std::optional<SystemGlyph> MemoryFont::glyph(juce::juce_wchar character) const
{
    if (!isValid())
        return std::nullopt;
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    reader->typeface->getGlyphPositions(juce::String::charToString(character), glyphNumbers, offsets);
    // The offsets hold the start of each glyph and then the end of the last, so a single glyph
    // gives two and offsets[1] is its advance.
    if (glyphNumbers.isEmpty() || offsets.size() < 2)
        return std::nullopt;
    SystemGlyph glyph;
    reader->typeface->getOutlineForGlyph(glyphNumbers.getFirst(), glyph.outline);
    glyph.advance = offsets[1];
    return glyph;
}

float MemoryFont::kerning(juce::juce_wchar left, juce::juce_wchar right) const
{
    if (!isValid())
        return 0.0f;
    const auto width = [this](const juce::String& text)
    {
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        reader->typeface->getGlyphPositions(text, glyphNumbers, offsets);
        return offsets.isEmpty() ? 0.0f : offsets.getLast();
    };
    const auto pair = juce::String::charToString(left) + juce::String::charToString(right);
    // What remains after taking off both single widths is the kerning: 1.15 for the pair and 0.6
    // for each character give -0.05.
    return width(pair) - width(juce::String::charToString(left)) - width(juce::String::charToString(right));
}
} // namespace platform

#endif
