// Shape, flags, tags, hints, instrument labels and browsing groups of a sound.
#include "Character.h"

#include <cmath>

namespace character
{
namespace
{
juce::String jp(const char* utf8)
{
    // The captions hold non-ASCII text, which juce::String's plain char constructor does not
    // accept; they have to be decoded as UTF-8 explicitly.
    return juce::String::fromUTF8(utf8);
}

// Shared by the secondary tags; the shape tags, PLAIN and ARP carry colours of their own.
constexpr std::uint32_t flagGrey = 0xff9aa6b8;

// Sustain decides first, and attack then separates Swell from Long. Below 0.3 sustain, only a
// nearly silent sustain with a quick decay is Short: sustain 0.02 with decay 0.3 is Short, but
// with decay 1.0, or with sustain 0.1, it is Fades.
Shape shapeOf(const Features& f)
{
    if (f.ampSustain >= 0.3f)
        return f.ampAttack >= 0.25f ? Shape::Swell : Shape::Long;
    if (f.ampSustain < 0.05f && f.ampDecay <= 0.45f)
        return Shape::Short;
    return Shape::Fades;
}

struct HintCandidate
{
    // A plain function pointer, so the table's lambdas cannot capture anything and must decide
    // from their two arguments.
    bool (*applies)(const Features&, const Info&);
    // Parameter ID; tweakHint offers it only if the caller's exists check accepts it.
    const char* id;
    const char* caption;
};

// Order is priority: only the first three that apply make it into the hint.
const HintCandidate hintCandidates[] = {
    {[](const Features&, const Info& i) { return i.arp; }, "arp_rate", "ARP RATE＝刻みの速さ"},
    {[](const Features&, const Info& i) { return i.wobble; }, "lfo_cutoff", "LFO CUTOFF＝揺れの深さ"},
    {[](const Features&, const Info& i) { return i.wobble; }, "lfo_rate", "LFO RATE＝揺れの速さ"},
    {[](const Features&, const Info& i) { return i.pitch; }, "pitch_env", "PITCH AMOUNT＝音程の動き"},
    {[](const Features&, const Info& i) { return i.vibrato; }, "lfo_pitch", "LFO PITCH＝ビブラートの深さ"},
    {[](const Features&, const Info& i) { return i.sweep; }, "f_attack", "FILTER ENV の A＝音色が変わる速さ"},
    {[](const Features& f, const Info&) { return f.resonance >= 0.5f; }, "resonance", "RESO＝クセの強さ"},
    {[](const Features& f, const Info& i) { return std::abs(f.filterEnv) >= 18.0f && !i.sweep; },
     "filter_env", "ENV＝「パッ」の強さ"},
    {[](const Features&, const Info& i) { return i.shape == Shape::Swell; }, "a_attack",
     "AMP の A＝ふわっと始まる長さ"},
    {[](const Features&, const Info& i) { return i.shape == Shape::Fades || i.shape == Shape::Short; },
     "a_decay", "AMP の D＝鳴っている長さ"},
    {[](const Features& f, const Info&) { return f.unisonVoices > 2; }, "unison_detune",
     "DETUNE＝厚み・うねり"},
    {[](const Features& f, const Info& i) { return i.oneNote && f.glide >= 0.03f; }, "glide",
     "GLIDE＝音のつながり"},
    {[](const Features& f, const Info&) { return f.reverbMix >= 0.4f; }, "reverb_mix",
     "REVERB の MIX＝響きの量"},
    {[](const Features& f, const Info&) { return f.delayMix >= 0.15f; }, "delay_mix",
     "DELAY の MIX＝やまびこ"},
    {[](const Features& f, const Info&) { return f.sub >= 0.3f; }, "sub_level", "SUB＝低音の太さ"},
    {[](const Features& f, const Info&) { return f.noise >= 0.1f; }, "noise_level", "NOISE＝息っぽさ"},
    {[](const Features&, const Info&) { return true; }, "cutoff", "CUTOFF＝明るさ"},
    {[](const Features&, const Info&) { return true; }, "a_release", "AMP の R＝離したあとの余韻"},
};

struct NamedLabel
{
    const char* name;
    const char* label;
};

// Looked up by exact, case-sensitive name, so a renamed sound silently drops to its category label
// unless its entry here is renamed too.
const NamedLabel namedLabels[] = {
    {"Flute Lead", "Flute"},
    {"Whistle", "Whistle"},
    {"Theremin", "Theremin"},
    {"Trumpet Lead", "Trumpet"},
    {"Soft Horns", "Horns"},
    {"Fanfare", "Brass section"},
    {"Brass Section", "Brass section"},
    {"Synth Brass", "Brass section"},
    {"Poly Brass 80s", "80s synth brass"},
    {"Guitar Pluck", "Guitar"},
    {"Koto Pluck", "Koto"},
    {"Kalimba", "Kalimba"},
    {"Harp Pluck", "Harp"},
    {"Music Box", "Music box"},
    {"Steel Drum", "Steel drum"},
    {"Mallet", "Marimba"},
    {"Vibes", "Vibraphone"},
    {"Celesta", "Celesta"},
    {"Harpsichord", "Harpsichord"},
    {"Soft EP", "Electric piano"},
    {"Bright EP", "Electric piano"},
    {"Wurly", "Electric piano"},
    {"Synth Piano", "Piano"},
    {"Soft Keys", "Soft piano"},
    {"Clav", "Clavinet"},
    {"Organ", "Organ"},
    {"Rock Organ", "Organ"},
    {"Jazz Organ", "Organ"},
    {"Simple Organ", "Organ"},
    {"Church Organ", "Pipe organ"},
    {"Choir Pad", "Choir"},
    {"Pizzicato", "Pizzicato strings"},
    {"Staccato Strings", "Short strings"},
    {"Tubular Bell", "Tubular bells"},
    {"Crystal Bell", "Bell"},
    {"Dark Bell", "Bell"},
    {"Bell Pluck", "Bell"},
    {"Ocean", "Waves"},
    {"Wind", "Wind"},
    {"Alarm", "Alarm"},
};

const NamedLabel categoryLabels[] = {
    {"Strings", "Strings"}, {"Brass", "Brass"}, {"Bass", "Bass"}, {"Lead", "Synth lead"}, {"Pad", "Pad"},
    {"Pluck", "Pluck"},     {"Keys", "Keys"},   {"Bell", "Bell"}, {"FX", "Sound effect"},
};
} // namespace

// Turns raw settings into the flags that tags, hints and groups read. The shape and the single
// flags must be set before plain, which is computed from them.
Info analyse(const Features& f)
{
    Info i;
    i.shape = shapeOf(f);
    // Mode 0 is the one that allows chords; any other mode counts as one note.
    i.oneNote = f.playMode != 0;
    i.vibrato = f.lfoPitch >= 5.0f;
    i.wobble = f.lfoCutoff >= 8.0f;
    // The absolute value lets downward sweeps count. The movement must also be slow: an amount of
    // -20 with filter decay 2.0 is a sweep, while with attack 0.1 and decay 0.3 it is not, and
    // tweakHint may then offer filter_env instead.
    i.sweep = std::abs(f.filterEnv) >= 12.0f && (f.filterAttack >= 0.5f || f.filterDecay >= 1.5f);
    i.wide = (f.unisonVoices > 1 && f.unisonWidth >= 0.5f) || f.chorusMix >= 0.2f;
    i.echo = f.delayMix >= 0.05f;
    // A lower bar than the 0.3 limit in plain, so a sound with a reverb mix of 0.2 can be tagged
    // both PLAIN and REVERB.
    i.reverb = f.reverbMix >= 0.05f;
    i.arp = f.arpOn;
    i.pitch = std::abs(f.pitchEnv) >= 6.0f;
    // Width and chorus colour a sound without making it any harder to play.
    i.plain = i.shape == Shape::Long && f.ampAttack < 0.1f && !i.vibrato && !i.wobble && !i.sweep &&
              !i.echo && f.reverbMix < 0.3f && f.resonance < 0.35f && f.noise < 0.05f && f.playMode == 0 &&
              f.unisonVoices <= 2 && !i.arp && !i.pitch;
    return i;
}

Tag shapeTag(Shape shape)
{
    switch (shape)
    {
    case Shape::Swell:
        return {"SWELL", 0xff33c1c9,
                jp("ゆっくり大きくなって始まる（クレッシェンドのよう）。押している間は鳴り続ける")};
    case Shape::Fades:
        return {"FADES", 0xffe0a13a, jp("押していても少しずつ消えていく（ピアノやベルのよう）")};
    case Shape::Short:
        return {"SHORT", 0xffe9608e, jp("すぐに消える短い音（ポロン・ポツッ）")};
    case Shape::Long:
    // Shares the Long case so that a value outside the enum still returns a usable tag.
    default:
        return {"LONG", 0xff4fbf6b, jp("押している間ずっと鳴り続ける（ロングトーン）")};
    }
}

// Tags are added in order of importance because the limit cuts from the end. A plain sound with
// reverb and a limit of 3 keeps LONG, PLAIN and CHORDS and loses REVERB. The shape comes first, so
// it survives any limit of at least 1.
std::vector<Tag> makeTags(const Info& info, int maxCount)
{
    std::vector<Tag> tags{shapeTag(info.shape)};
    const auto add = [&tags](bool condition, const char* label, std::uint32_t colour, const char* description)
    {
        if (condition)
            tags.push_back({label, colour, jp(description)});
    };
    add(info.plain, "PLAIN", 0xffc8a24a, "クセが少ない基本の音。はじめに選ぶならこれ");
    add(info.arp, "ARP", 0xffa9cf4a, "和音を押すと、テンポに合わせて1音ずつ自動で刻む（アルペジエーター）");
    add(info.pitch, "PITCH", flagGrey, "鳴らした瞬間に音程が動く（キック・レーザーなど）");
    add(info.oneNote, "ONE NOTE", flagGrey, "1音ずつ鳴る（メロディ・ベース向け。和音は弾けない）");
    // The exact opposite of ONE NOTE, so one of the two is added for every sound.
    add(!info.oneNote, "CHORDS", flagGrey, "和音が弾ける");
    add(info.vibrato, "VIBRATO", flagGrey, "音程が揺れる");
    add(info.wobble, "WOBBLE", flagGrey, "音色がワウワウと揺れる");
    add(info.sweep, "SWEEP", flagGrey, "鳴らしている間に音色がゆっくり変わる");
    add(info.wide, "WIDE", flagGrey, "左右に広がる");
    add(info.echo, "ECHO", flagGrey, "やまびこ（ディレイ）が付いている");
    add(info.reverb, "REVERB", flagGrey, "部屋の響き（リバーブ）が付いている");

    // A negative count becomes 0 before the cast; as an unsigned size it would turn huge and
    // disable the limit.
    const auto limit = static_cast<size_t>(juce::jmax(0, maxCount));
    // Only ever shrinks, since resizing upwards would append blank tags.
    if (tags.size() > limit)
        tags.resize(limit);
    return tags;
}

// Walks the candidates in priority order and keeps ids and captions in step. A sound with arp and
// wobble takes arp_rate, lfo_cutoff and lfo_rate, and nothing later is considered. The last two
// candidates apply to every sound, so one without striking features still gets cutoff and
// a_release if those parameters exist.
TweakHint tweakHint(const Features& f, const Info& info, const ParameterExists& exists)
{
    TweakHint hint;
    juce::StringArray captions;
    for (const auto& c : hintCandidates)
    {
        if (hint.ids.size() >= 3)
            break;
        // An empty exists callback rejects every candidate; the hint then has no ids and its
        // caption is just the lead-in text.
        if (!c.applies(f, info) || hint.ids.contains(c.id) || !(exists && exists(c.id)))
            continue;
        hint.ids.add(c.id);
        captions.add(jp(c.caption));
    }
    hint.caption = jp("いじるならここ：") + captions.joinIntoString(jp("／"));
    return hint;
}

// The name table wins over the category: "Church Organ" gives "Pipe organ" in any category, while
// an unlisted name in "Lead" gives "Synth lead". If neither matches, the result is an empty
// string.
juce::String instrumentLabel(const juce::String& name, const juce::String& category)
{
    for (const auto& n : namedLabels)
        if (name == n.name)
            return n.label;
    for (const auto& c : categoryLabels)
        if (category == c.name)
            return c.label;
    return {};
}

// The groups overlap on purpose of browsing: plain requires Shape::Long, so a plain sound appears
// in the first two groups. Each of the four shapes has a group, so no analysed sound is left out;
// a new shape would need one as well.
const std::vector<SoundGroup>& soundGroups()
{
    // Built once on first use and kept for the program's lifetime, so callers may hold on to the
    // returned reference.
    static const std::vector<SoundGroup> groups{
        {"Plain long tones (start here)", [](const Info& i) { return i.plain; }},
        {"Long tones", [](const Info& i) { return i.shape == Shape::Long; }},
        {"Slow swells", [](const Info& i) { return i.shape == Shape::Swell; }},
        {"Fading / plucked",
         [](const Info& i) { return i.shape == Shape::Fades || i.shape == Shape::Short; }},
        {"Moving (vibrato / wobble / sweep)", [](const Info& i) { return i.vibrato || i.wobble || i.sweep; }},
        {"One note at a time", [](const Info& i) { return i.oneNote; }},
    };
    return groups;
}
} // namespace character
