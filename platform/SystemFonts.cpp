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
    if (FcInit() == FcFalse)
        return found;

    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, (FcChar32)character);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    // The sorted list puts close matches first; the first that really holds the
    // character and has outlines wins.
    FcResult result = FcResultNoMatch;
    if (FcFontSet* fonts = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result))
    {
        for (int i = 0; i < fonts->nfont && found.first.isEmpty(); ++i)
        {
            FcPattern* font = fonts->fonts[i];
            FcCharSet* held = nullptr;
            FcBool outline = FcFalse;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &held) != FcResultMatch ||
                FcCharSetHasChar(held, (FcChar32)character) == FcFalse)
                continue;
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || outline == FcFalse)
                continue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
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

    juce::Point<float> point(const FT_Vector* v) const { return {(float)v->x * scale, -(float)v->y * scale}; }

    static OutlineSink& of(void* user) { return *static_cast<OutlineSink*>(user); }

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

// The open FreeType faces, one per font file and index, kept for the process.
class FaceCache
{
public:
    ~FaceCache()
    {
        for (auto& entry : faces)
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    std::optional<SystemGlyph> glyph(juce::juce_wchar character, bool bold)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto [file, index] = fontFileFor(character, bold);
        if (file.isEmpty())
            return std::nullopt;
        FT_Face face = faceFor(file, index);
        if (face == nullptr || face->units_per_EM == 0)
            return std::nullopt;
        const auto glyphIndex = FT_Get_Char_Index(face, (FT_ULong)character);
        if (glyphIndex == 0 ||
            FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return std::nullopt;

        OutlineSink sink;
        sink.scale = 1.0f / (float)face->units_per_EM;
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

private:
    FT_Face faceFor(const juce::String& file, int index)
    {
        const auto key = std::make_pair(file, index);
        if (const auto it = faces.find(key); it != faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (library == nullptr && FT_Init_FreeType(&library) != 0)
            library = nullptr;
        if (library != nullptr && FT_New_Face(library, file.toRawUTF8(), index, &face) != 0)
            face = nullptr;
        faces[key] = face;
        return face;
    }

    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<std::pair<juce::String, int>, FT_Face> faces;
};
} // namespace

std::optional<SystemGlyph> systemGlyphFor(juce::juce_wchar character, bool bold)
{
    static FaceCache cache;
    return cache.glyph(character, bold);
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
} // namespace platform

#endif
